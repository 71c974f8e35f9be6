/*
 * Draws the ten digits as shadowed JPEG pictures, once at the base size and again at larger
 * scales. The glyph outlines are measured together first, so that one transform scale and one top
 * edge serve them all, and each is then rendered as a path instead of being enlarged from pixels.
 * The base files are encoded before their variants, because each variant carries the hash of its
 * base file. Writing stops at the first failure and leaves the files already written in place.
 */
#include "digitfigures.h"

#include "softshadow.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>

namespace artwork {
namespace {

constexpr qreal kFigureHeight = 204; // about 80 % of the box: legible from the back of a hall
constexpr qreal kMaxFigureWidth = 136;
constexpr QPointF kShadowOffset{4, 5};
constexpr int kShadowBlur = 4;
constexpr int kJpegQuality = 92;

QFont figureFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A large size and no hinting give the plain outlines, independent of the screen.
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without merging, no other font can supply a glyph the chosen one lacks.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// The text origin is on the baseline, so ink above it has negative y. The paths of all digits
// therefore share one vertical reference.
QPainterPath glyphPath(const QFont &font, int digit)
{
    QPainterPath path;
    path.addText(0, 0, font, QString(QChar(u'0' + digit)));
    return path;
}

// An empty result means failure, with `error` set; the caller tests for emptiness and nothing
// else.
QByteArray encodeJpeg(const QImage &image, QString &error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image)) {
        error = writer.errorString();
        return {};
    }
    return buffer.data();
}

// A variant names the picture it was drawn beside by the SHA-256 of that file, in a comment
// after the JFIF header: the program shows a variant only for the picture it names.
QByteArray stamped(const QByteArray &variant, int scale, const char *name, const QByteArray &of)
{
    const QByteArray text = QStringLiteral("Novantara: %1x di %2.jpg, sha256 ")
                                .arg(scale)
                                .arg(QLatin1String(name))
                                .toUtf8() +
                            QCryptographicHash::hash(of, QCryptographicHash::Sha256).toHex();
    // The insertion point starts after the two-byte start marker. If a JFIF header follows, it is
    // skipped too: its big-endian length counts its own two bytes but not the marker, so a length
    // of 16 gives 4 + 16 = 20.
    qsizetype at = 2;
    if (variant.mid(2, 2) == "\xFF\xE0")
        at = 4 + (uchar(variant[4]) << 8 | uchar(variant[5]));
    // The comment's length field counts itself as well. For scale 2 and the name zero the text has
    // 34 + 64 = 98 bytes, so 100 is stored, high byte first.
    const qsizetype length = text.size() + 2;
    return variant.left(at) + "\xFF\xFE" + char(length >> 8) + char(length & 0xFF) + text +
           variant.mid(at);
}

// `figure` is in device pixels of a picture `scale` times the 1x size.
QImage render(const QPainterPath &figure, int scale)
{
    // The shadow gets its own transparent picture so that the blur touches nothing else and the
    // opacity applies to the finished shadow as a whole.
    QImage shadow(kDigitWidth * scale, kDigitHeight * scale, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(figure.translated(kShadowOffset * scale), Qt::black);
    }
    blurAlpha(shadow, kShadowBlur * scale);

    // JPEG has no alpha channel, so the picture is opaque from the start, on white.
    QImage image(kDigitWidth * scale, kDigitHeight * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.28);
    p.drawImage(0, 0, shadow);
    p.setOpacity(1.0);

    const QRectF box = figure.boundingRect();
    // The gradient runs over this digit's own height, from its top edge to its bottom edge.
    QLinearGradient ink(box.topLeft(), box.bottomLeft());
    ink.setColorAt(0.0, QColor(0x2e, 0x44, 0x7a));
    ink.setColorAt(1.0, QColor(0x0c, 0x15, 0x33));
    p.fillPath(figure, ink);
    p.strokePath(figure, QPen(QColor(0x05, 0x09, 0x18), 2.0 * scale, Qt::SolidLine, Qt::RoundCap,
                              Qt::RoundJoin));
    return image;
}

} // namespace

std::array<QImage, 10> drawDigitPictures(int scale)
{
    const QFont font = figureFont();
    std::array<QPainterPath, 10> glyphs;
    QRectF all;
    qreal widest = 0;
    for (int d = 0; d < 10; ++d) {
        glyphs[static_cast<std::size_t>(d)] = glyphPath(font, d);
        const QRectF r = glyphs[static_cast<std::size_t>(d)].boundingRect();
        all = all.united(r);
        widest = std::max(widest, r.width());
    }

    const qreal sy = kFigureHeight / all.height();
    // Digits are squeezed sideways only when the widest would exceed the limit; the height stays
    // the same either way.
    const qreal sx = std::min(sy, kMaxFigureWidth / widest);
    // Centre the figure with its shadow, not the figure alone, so the pair looks balanced.
    const qreal top = (kDigitHeight - kFigureHeight - kShadowOffset.y()) / 2;
    const qreal middle = (kDigitWidth - kShadowOffset.x()) / 2;

    std::array<QImage, 10> pictures;
    for (int d = 0; d < 10; ++d) {
        const QPainterPath &glyph = glyphs[static_cast<std::size_t>(d)];
        const QRectF r = glyph.boundingRect();
        // The last call acts on a point first: the glyph is moved to the origin, stretched, placed
        // in the 1x picture and finally enlarged. Each glyph is centred on its own width, but
        // all.top() is common to the set, which keeps the baselines level.
        QTransform t;
        t.scale(scale, scale);
        t.translate(middle, top);
        t.scale(sx, sy);
        t.translate(-r.center().x(), -all.top());
        pictures[static_cast<std::size_t>(d)] = render(t.map(glyph), scale);
    }
    return pictures;
}

bool writeDigitPictures(const QDir &dir, QString &error)
{
    // QFontInfo reports the face actually matched, so a substituted font is refused before any
    // file is touched.
    const QFontInfo used(figureFont());
    if (used.family() != QLatin1String("DejaVu Sans") || !used.bold()) {
        error = QStringLiteral("the DejaVu Sans Bold face is not installed (got %1)")
                    .arg(used.family());
        return false;
    }
    std::array<QByteArray, 10> plain; // the 1x files, which the variants name
    // Scale 1 has to come first in kDigitScales, since it fills `plain` with the exact bytes that
    // the larger scales hash.
    for (const int scale : kDigitScales) {
        const std::array<QImage, 10> pictures = drawDigitPictures(scale);
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        for (std::size_t d = 0; d < pictures.size(); ++d) {
            const QString path =
                dir.filePath(QString::fromLatin1(kDigitNames[d]) + suffix + QStringLiteral(".jpg"));
            QString why;
            QByteArray jpeg = encodeJpeg(pictures[d], why);
            if (scale == 1)
                plain[d] = jpeg;
            else if (!jpeg.isEmpty())
                jpeg = stamped(jpeg, scale, kDigitNames[d], plain[d]);
            QFile file(path);
            if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) ||
                file.write(jpeg) != jpeg.size()) {
                error = QStringLiteral("cannot write %1: %2")
                            .arg(path, jpeg.isEmpty() ? why : file.errorString());
                return false;
            }
        }
    }
    return true;
}

} // namespace artwork
