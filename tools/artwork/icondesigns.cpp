/*
 * Draws the program icon, the logo and the installer's side picture in code, by two routes. The
 * small palette icons are set pixel by pixel in an IndexedImage from fixed layouts, while the
 * true-colour icon is painted with QPainter on a 32-unit grid scaled to the wanted size. Both
 * routes work back to front: shadow, outline, sheet, stripe, then details, so the order of the
 * calls decides what stays visible. The logo picture enlarges the palette logo and redraws its
 * rules finer, and the installer picture places the 128 px true-colour icon above a grid of
 * numbers.
 */
#include "icondesigns.h"

#include "softshadow.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace artwork {
namespace {

// Indices into sixteenColours().
enum Colour : std::uint8_t {
    Black = 0,
    Green = 2,
    Navy = 4,
    Teal = 6,
    Silver = 7,
    Grey = 8,
    Red = 9,
    Yellow = 11,
    Blue = 12,
    Cyan = 14,
    White = 15,
};

// Indices into twoColours().
constexpr std::uint8_t kInk = 0;
constexpr std::uint8_t kPaper = 1;

// One horizontal run of pixels on row y, from x0 to x1.
struct Span
{
    int x0, x1, y;
};

// The same sheet at the two pixel sizes; corners are inclusive.
struct SheetLayout
{
    int left, top, right, bottom; // black outline of the sheet
    int shadow;                   // offset of the shadow to the lower right
    int stripeBottom;             // last row of the title stripe
    int boxLeft, boxTop, boxRight, boxBottom;
    std::array<Span, 4> lines; // text lines on the sheet; x1 < x0 means none
};

// Sheet plus shadow must fit the picture: the shadow's last column is 26 + 3 = 29, inside 0 to 31.
constexpr SheetLayout kSheet32 = {
    .left = 2,
    .top = 3,
    .right = 26,
    .bottom = 26,
    .shadow = 3,
    .stripeBottom = 8,
    .boxLeft = 21,
    .boxTop = 5,
    .boxRight = 24,
    .boxBottom = 7,
    .lines = {{{5, 21, 12}, {5, 23, 15}, {5, 17, 18}, {5, 20, 21}}},
};

// Only two text lines fit here; the {1, 0, 0} entries are empty spans that fill the array. The
// shadow ends at 12 + 2 = 14, inside 0 to 15.
constexpr SheetLayout kSheet16 = {
    .left = 1,
    .top = 1,
    .right = 12,
    .bottom = 12,
    .shadow = 2,
    .stripeBottom = 4,
    .boxLeft = 9,
    .boxTop = 3,
    .boxRight = 10,
    .boxBottom = 3,
    .lines = {{{3, 9, 7}, {3, 10, 9}, {1, 0, 0}, {1, 0, 0}}},
};

} // namespace

IndexedImage programIcon16Colours(int size)
{
    // There are only two layouts, and any size but 32 would pick the 16 px one.
    assert(size == 16 || size == 32);
    const SheetLayout &l = size == 32 ? kSheet32 : kSheet16;
    IndexedImage img(size, size, 4, sixteenColours());
    // The shadow is the full sheet moved to the lower right; the sheet drawn next covers all but
    // its right and bottom edges.
    img.fill(l.left + l.shadow, l.top + l.shadow, l.right + l.shadow, l.bottom + l.shadow, Grey);
    img.frame(l.left, l.top, l.right, l.bottom, Black);
    img.fill(l.left + 1, l.top + 1, l.right - 1, l.bottom - 1, White);
    img.fill(l.left + 1, l.top + 1, l.right - 1, l.stripeBottom, Cyan);
    // At 32 px the box is 4 x 3 pixels, so its outline leaves a white core of 2 x 1. At 16 px the
    // whole box is only 2 x 1, with no room for an outline.
    if (size == 32) {
        img.fill(l.left + 1, l.stripeBottom + 1, l.right - 1, l.stripeBottom + 1, Teal);
        img.frame(l.boxLeft, l.boxTop, l.boxRight, l.boxBottom, Black);
        img.fill(l.boxLeft + 1, l.boxTop + 1, l.boxRight - 1, l.boxBottom - 1, White);
    } else {
        img.fill(l.boxLeft, l.boxTop, l.boxRight, l.boxBottom, White);
    }
    // Empty spans are passed on too, so this relies on fill drawing nothing when x1 is less than
    // x0.
    for (const Span &s : l.lines)
        img.fill(s.x0, s.y, s.x1, s.y, Silver);
    return img;
}

IndexedImage programIconTwoColours()
{
    const SheetLayout &l = kSheet32;
    IndexedImage img(32, 32, 1, twoColours());
    // A half-tone shadow reads as grey where only black and white exist.
    for (int y = l.top + l.shadow; y <= l.bottom + l.shadow; ++y)
        for (int x = l.left + l.shadow; x <= l.right + l.shadow; ++x)
            if ((x + y) % 2 == 0)
                img.set(x, y, kInk);
    img.frame(l.left, l.top, l.right, l.bottom, kInk);
    img.fill(l.left + 1, l.top + 1, l.right - 1, l.bottom - 1, kPaper);
    // With no teal to set the rule apart, the stripe takes in its row as well and runs from row 4
    // to row 9.
    img.fill(l.left + 1, l.top + 1, l.right - 1, l.stripeBottom + 1, kInk);
    // The box is inverted, a paper outline round an ink core, because it lies on an ink stripe.
    img.fill(l.boxLeft, l.boxTop, l.boxRight, l.boxBottom, kPaper);
    img.fill(l.boxLeft + 1, l.boxTop + 1, l.boxRight - 1, l.boxBottom - 1, kInk);
    // Every other pixel stands in for silver: the span from 5 to 21 sets 5, 7 and so on up to 21.
    // An empty span never enters the inner loop.
    for (const Span &s : l.lines)
        for (int x = s.x0; x <= s.x1; x += 2)
            img.set(x, s.y, kInk);
    return img;
}

namespace {

// Corners are inclusive and both outer rules belong to the board, so a side measures cells x pitch
// + 1.
struct Board
{
    int left, top, right, bottom, pitch;
};
// Across, 27 - 2 + 1 = 26 = 5 x 5 + 1 pixels; down, 27 - 7 + 1 = 21 = 4 x 5 + 1. Changing the
// pitch or a corner alone would break the closing rules.
constexpr Board kLogoBoard = {2, 7, 27, 27, 5};

// Tells whether a pixel lies on a vertical or horizontal rule. It doesn't check the board's
// bounds: (2, 3), in the title bar, also gives true, so callers must stay inside the board
// themselves.
bool onRule(int x, int y)
{
    return (x - kLogoBoard.left) % kLogoBoard.pitch == 0 ||
           (y - kLogoBoard.top) % kLogoBoard.pitch == 0;
}

} // namespace

IndexedImage logoIcon()
{
    IndexedImage img(32, 32, 4, sixteenColours());
    img.fill(3, 4, 30, 30, Grey);
    img.frame(1, 2, 28, 28, Black);
    // Title rows 3 to 6 and board rows 7 to 27 together cover the whole inside of the frame, so no
    // white fill is needed first.
    img.fill(2, 3, 27, 6, Navy);
    img.fill(24, 4, 26, 5, Silver);
    img.fill(3, 4, 12, 5, Blue);
    // A board of 5 x 4 cells whose rules are dotted, like a sheet of squared paper.
    constexpr int left = kLogoBoard.left, top = kLogoBoard.top, pitch = kLogoBoard.pitch;
    for (int y = top; y <= kLogoBoard.bottom; ++y)
        for (int x = left; x <= kLogoBoard.right; ++x)
            img.set(x, y, onRule(x, y) && (x + y) % 2 == 0 ? Grey : White);
    struct Block
    {
        int column, row;
        Colour colour;
    };
    constexpr Block blocks[] = {
        {0, 0, Red}, {3, 0, Yellow}, {1, 1, Blue}, {4, 1, Green},
        {2, 2, Red}, {0, 3, Green},  {3, 3, Blue},
    };
    for (const Block &b : blocks) {
        // The first pixel past the cell's rule. Column 3 gives 2 + 15 + 1 = 18 and the fill ends
        // at 18 + 5 - 2 = 21, so the rules at 17 and 22 stay visible.
        const int x = left + b.column * pitch + 1;
        const int y = top + b.row * pitch + 1;
        img.fill(x, y, x + pitch - 2, y + pitch - 2, b.colour);
    }
    return img;
}

// Enlarges each icon pixel to a scale x scale square, then redraws the board's rules over it. The
// scale must be at least 1; at 1 the icon's own dotted rules are copied as they are.
QImage logoPicture(int scale)
{
    const IndexedImage icon = logoIcon();
    QImage img(icon.width * scale, icon.height * scale, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QRgb white = icon.palette[White];
    const QRgb grey = icon.palette[Grey];
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const auto i = static_cast<std::size_t>(y * icon.width + x);
            if (!icon.opaque[i])
                continue;
            // Rule pixels go down as plain white so that the 1x dots don't grow into squares; the
            // second pass puts the fine dots on top.
            const bool rule = scale > 1 && x >= kLogoBoard.left && x <= kLogoBoard.right &&
                              y >= kLogoBoard.top && y <= kLogoBoard.bottom && onRule(x, y);
            const QRgb colour = rule ? white : icon.palette[icon.index[i]];
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    img.setPixel(x * scale + dx, y * scale + dy, colour);
        }
    if (scale == 1)
        return img;
    // Finer screens get finer rules: one device pixel wide, dotted every other pixel, through
    // the middle of the 1x rule.
    const int mid = scale / 2;
    for (int y = kLogoBoard.top; y <= kLogoBoard.bottom; ++y)
        for (int x = kLogoBoard.left; x <= kLogoBoard.right; ++x) {
            if (!onRule(x, y))
                continue;
            // Parity is taken on device coordinates, so the dots run on evenly from one icon pixel
            // to the next. At scale 3 the rule at x = 7 lies in column 22, and y = 8 and 9 give
            // dots at rows 24, 26 and 28.
            for (int d = 0; d < scale; ++d) {
                if ((x - kLogoBoard.left) % kLogoBoard.pitch == 0 && (y * scale + d) % 2 == 0)
                    img.setPixel(x * scale + mid, y * scale + d, grey);
                if ((y - kLogoBoard.top) % kLogoBoard.pitch == 0 && (x * scale + d) % 2 == 0)
                    img.setPixel(x * scale + d, y * scale + mid, grey);
            }
        }
    return img;
}

QImage programIconTrueColour(int size)
{
    // Laid out on a 32-unit grid like the pixel icon; edges snap to whole pixels so that
    // the small sizes stay crisp.
    const qreal u = size / 32.0;
    const auto px = [u](qreal units) { return std::round(units * u); };
    const qreal line = std::max<qreal>(1, std::round(u * 0.6));
    // The right and bottom edges are exclusive here: 27 matches the inclusive 26 of kSheet32. At
    // 16 px the sheet spans 1 to 14, and its shadow, moved by 2, ends exactly at 16.
    const QRectF sheet(QPointF(px(2), px(3)), QPointF(px(27), px(27)));
    const qreal shadow = std::max<qreal>(1, px(3));
    const qreal radius = size >= 48 ? u * 1.2 : 0;

    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);

    // The shadow gets its own image so that the blur and the half opacity touch nothing else.
    QImage shade(size, size, QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    {
        // The inner scope ends this painter before blurAlpha works on the image.
        QPainter p(&shade);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(sheet.translated(shadow, shadow), radius, radius);
    }
    if (size >= 48)
        blurAlpha(shade, static_cast<int>(std::round(u * 0.8)));

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.5);
    p.drawImage(0, 0, shade);
    p.setOpacity(1);
    p.setPen(Qt::NoPen);

    QPainterPath outline;
    outline.addRoundedRect(sheet, radius, radius);
    p.fillPath(outline, QColor(0x20, 0x20, 0x20));
    const QRectF inside = sheet.adjusted(line, line, -line, -line);
    // Below 48 px the radius is 0, so subtracting the line would go negative without the clamp.
    const qreal innerRadius = std::max<qreal>(0, radius - line);
    QPainterPath page;
    page.addRoundedRect(inside, innerRadius, innerRadius);
    p.fillPath(page, Qt::white);

    const QRectF stripe(inside.topLeft(), QPointF(inside.right(), px(9)));
    QLinearGradient cyan(stripe.topLeft(), stripe.bottomLeft());
    cyan.setColorAt(0, QColor(0x7d, 0xf5, 0xff));
    cyan.setColorAt(1, QColor(0x00, 0xc8, 0xe0));
    p.save();
    // The clip keeps the stripe inside the page's rounded corners; restore then lifts it for the
    // box and text lines.
    p.setClipPath(page);
    p.fillRect(stripe, cyan);
    p.fillRect(QRectF(stripe.bottomLeft(), QSizeF(stripe.width(), line)), QColor(0x00, 0x80, 0x80));
    p.restore();

    const QRectF box(QPointF(px(21), px(5)), QPointF(px(25), px(8)));
    if (size >= 32) {
        p.fillRect(box, QColor(0x20, 0x20, 0x20));
        p.fillRect(box.adjusted(line, line, -line, -line), Qt::white);
    } else {
        p.fillRect(box, Qt::white);
    }

    // As with the sheet, x1 is an exclusive edge here, one more than in kSheet32.
    constexpr std::array<Span, 4> lines = {{{5, 22, 12}, {5, 24, 15}, {5, 18, 18}, {5, 21, 21}}};
    const qreal thickness = std::max<qreal>(1, std::round(u));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (size < 32 && i >= 2)
            break; // four lines would merge into a grey patch at 16 px
        const Span &s = lines[i];
        // At 16 px the teal rule fills row 5, and px(12) would put the first line right against it
        // at row 6. The wider layout gives rows 7 and 9, with a clear row before each.
        const qreal y = size < 32 ? px(14 + 4 * static_cast<int>(i)) : px(s.y);
        p.setBrush(QColor(0xb8, 0xbe, 0xc6));
        const QRectF bar(QPointF(px(s.x0), y), QSizeF(px(s.x1) - px(s.x0), thickness));
        p.drawRoundedRect(bar, thickness / 2, thickness / 2);
    }
    p.end();
    return img;
}

QImage installerSidePicture()
{
    constexpr QSize kSize(164, 314);
    QImage img(kSize, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The classic desktop teal the program's panels are framed in, darker towards the foot.
    QLinearGradient ground(0, 0, 0, kSize.height());
    ground.setColorAt(0, QColor(0x00, 0x80, 0x80));
    ground.setColorAt(1, QColor(0x00, 0x4C, 0x4C));
    // The new image starts with undefined pixels, so the ground has to cover all of it.
    p.fillRect(img.rect(), ground);

    const QImage icon = programIconTrueColour(128);
    p.drawImage(QPoint((kSize.width() - icon.width()) / 2, 28), icon);

    // Five called numbers as the board's orange cells show them.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(17);
    p.setFont(font);
    constexpr int kCell = 40;
    constexpr std::array<int, 6> kNumbers = {7, 23, 42, 58, 71, 90};
    for (std::size_t i = 0; i < kNumbers.size(); ++i) {
        const int column = int(i % 3);
        const int row = int(i / 3);
        // Columns start at 20, 62 and 104, and the last ends at 144, which leaves 20 px on either
        // side of the 164.
        const QRectF cell(20 + column * (kCell + 2), 196 + row * (kCell + 2), kCell, kCell);
        p.setPen(QPen(QColor(0x40, 0x20, 0x00), 1));
        p.setBrush(QColor(0xFF, 0x80, 0x00));
        // Half a pixel inwards centres the 1 px pen on whole pixels, so antialiasing doesn't smear
        // the border over two.
        p.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(Qt::black);
        p.drawText(cell, Qt::AlignCenter, QString::number(kNumbers[i]));
    }
    p.end();
    return img.convertToFormat(QImage::Format_RGB888);
}

} // namespace artwork
