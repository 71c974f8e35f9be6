#include "forms/formbuilder.h"
#include "forms/look.h"
#include "forms/mainform.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using namespace novantara::forms;

namespace {

// A desktop theme handed in as the platform would hand it.
class GivenPalette final : public PaletteSource
{
public:
    explicit GivenPalette(std::optional<QPalette> palette) : palette_(std::move(palette)) {}
    std::optional<QPalette> themePalette() const override { return palette_; }

private:
    std::optional<QPalette> palette_;
};

QPalette theme(QColor face, QColor text, QColor field, QColor fieldText, QColor highlight)
{
    QPalette p(text, face, face.lighter(), face.darker(), face, fieldText, field);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, blackOrWhiteOn(highlight));
    return p;
}

// Black windows, yellow text, a cyan highlight: a dark high-contrast desktop.
QPalette highContrastDark()
{
    return theme(Qt::black, Qt::yellow, Qt::black, Qt::yellow, Qt::cyan);
}
// White text on dark grey.
QPalette darkGrey()
{
    return theme(QColor(0x30, 0x30, 0x30), Qt::white, QColor(0x20, 0x20, 0x20), Qt::white,
                 QColor(0x3D, 0xAE, 0xE9));
}
// A light theme with white fields.
QPalette light()
{
    return theme(QColor(0xEF, 0xF0, 0xF1), QColor(0x23, 0x26, 0x27), Qt::white, Qt::black,
                 QColor(0x3D, 0xAE, 0xE9));
}
// The same with light grey fields.
QPalette lightGreyFields()
{
    return theme(QColor(0xEF, 0xF0, 0xF1), QColor(0x23, 0x26, 0x27), QColor(0xF0, 0xF0, 0xF0),
                 Qt::black, QColor(0x3D, 0xAE, 0xE9));
}

constexpr Font kBig{"Arial", 16, true};

// The looks of the windows' text: the system's own, and the layouts' fixed colours under or
// over a system colour.
// clang-format off
constexpr Control kLooks[] = {
    {.name = "Plain", .kind = Kind::Label, .at = {150, 150}, .size = {1500, 600}, .text = "88", .font = kBig},
    {.name = "Field", .kind = Kind::TextBox, .at = {1800, 150}, .size = {1500, 600}, .text = "88", .font = kBig},
    {.name = "Command", .kind = Kind::Button, .at = {3450, 150}, .size = {1500, 600}, .text = "88", .font = kBig},
    {.name = "Title", .kind = Kind::Label, .at = {150, 900}, .size = {1500, 600}, .text = "88", .font = kBig, .back = rgb(0xFFFF80)},
    {.name = "Cell", .kind = Kind::TextBox, .at = {1800, 900}, .size = {1500, 600}, .text = "88", .font = kBig, .back = rgb(0xFF8000), .fore = sys(SysColour::WindowText)},
    {.name = "Esci", .kind = Kind::ColourButton, .at = {3450, 900}, .size = {1500, 600}, .text = "88", .font = kBig, .back = rgb(0xFF0000)},
    {.name = "Red", .kind = Kind::TextBox, .at = {150, 1650}, .size = {1500, 600}, .text = "88", .font = kBig, .fore = rgb(0xFF0000)},
    {.name = "Blue", .kind = Kind::TextBox, .at = {1800, 1650}, .size = {1500, 600}, .text = "88", .font = kBig, .fore = rgb(0x0000FF)},
    {.name = "Black", .kind = Kind::Label, .at = {3450, 1650}, .size = {1500, 600}, .text = "88", .font = kBig, .fore = rgb(0x000000)},
    {.name = "Kept", .kind = Kind::TextBox, .at = {2400, 2400}, .size = {1500, 600}, .text = "88", .font = kBig, .back = rgb(0xFF8000), .fore = sys(SysColour::WindowText), .keepSelection = true},
    {.name = "Panel", .kind = Kind::RoundedRect, .at = {150, 2400}, .size = {2100, 1200}, .back = rgb(0xFFE0C0), .fore = sys(SysColour::Desktop), .border = 3},
    {.name = "Caption", .kind = Kind::Label, .at = {450, 2700}, .size = {1500, 600}, .text = "88", .font = kBig, .align = Align::Centre, .transparent = true},
};
// clang-format on

// The window made of the table, built under the look of `source`.
std::unique_ptr<MainForm> windowUnder(const PaletteSource &source)
{
    applyLook(*qApp, source);
    return std::make_unique<MainForm>(
        MainFormLayout{.caption = "Aspetto", .controls = kLooks, .clientSize = Twips{5100, 3750}});
}

// What the control shows, as the window draws it, inside its border.
QImage shown(const MainForm &window, const char *name)
{
    const QWidget *w = window.control<QWidget>(name);
    const int border = 4;
    const QRect box(w->mapTo(window.surface(), QPoint(border, border)),
                    w->size() - QSize(2 * border, 2 * border));
    return window.surface()->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
}

// Texts sit at the top or in the middle; the bottom corner shows the ground.
QColor ground(const QImage &image)
{
    return image.pixelColor(image.width() - 1, image.height() - 1);
}

// The colour of the text: of all the pixels, the one that stands out most from the ground.
QColor ink(const QImage &image)
{
    const QColor back = ground(image);
    QColor best = back;
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); contrast(c, back) > most) {
                most = contrast(c, back);
                best = c;
            }
    return best;
}

} // namespace

class TestLook : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { applyLook(*qApp); }

    void contrastRatios_data();
    void contrastRatios();
    void systemColoursFollowTheTheme_data();
    void systemColoursFollowTheTheme();
    void textOnFixedColoursStaysReadable_data();
    void textOnFixedColoursStaysReadable();
    void withoutThemeTheStylesColoursAndTheLayoutsStay();
};

void TestLook::contrastRatios_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(0x30, 0x8C, 0xC6) << QColor(0x30, 0x8C, 0xC6) << 1.0;
    QTest::newRow("red read-out on white") << QColor(0xFF0000) << QColor(Qt::white) << 4.00;
    QTest::newRow("kept selection") << QColor(Qt::white) << QColor(0x308CC6) << 3.69;
    QTest::newRow("yellow on the title band") << QColor(Qt::yellow) << QColor(0xFFFF80) << 1.02;
    QTest::newRow("white on a cell") << QColor(Qt::white) << QColor(0xFF8000) << 2.52;
}

void TestLook::contrastRatios()
{
    // Ratios are WCAG's, in either order.
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(contrast(a, b) - ratio) < 0.005, qPrintable(QString::number(contrast(a, b))));
    QCOMPARE(contrast(a, b), contrast(b, a));
}

void TestLook::systemColoursFollowTheTheme_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("dark high contrast") << highContrastDark();
    QTest::newRow("dark grey") << darkGrey();
    QTest::newRow("light") << light();
}

void TestLook::systemColoursFollowTheTheme()
{
    // With a theme, the window, the labels, the fields and the buttons take its colours.
    QFETCH(QPalette, palette);
    const auto window = windowUnder(GivenPalette(palette));
    QCOMPARE(systemColour(SysColour::Face), palette.color(QPalette::Button));
    QCOMPARE(systemColour(SysColour::ButtonText), palette.color(QPalette::ButtonText));
    QCOMPARE(systemColour(SysColour::Window), palette.color(QPalette::Base));
    QCOMPARE(systemColour(SysColour::WindowText), palette.color(QPalette::Text));

    const QImage surface = window->surface()->grab(QRect(0, 0, 8, 8)).toImage();
    QCOMPARE(surface.pixelColor(2, 2), palette.color(QPalette::Button));
    const QImage plain = shown(*window, "Plain");
    QCOMPARE(ground(plain), palette.color(QPalette::Button));
    QCOMPARE(ink(plain), palette.color(QPalette::ButtonText));
    const QImage field = shown(*window, "Field");
    QCOMPARE(ground(field), palette.color(QPalette::Base));
    QCOMPARE(ink(field), palette.color(QPalette::Text));
    const QImage command = shown(*window, "Command");
    QCOMPARE(ground(command), palette.color(QPalette::Button));
    QCOMPARE(ink(command), palette.color(QPalette::ButtonText));
    // A selection kept without the focus shows in the theme's highlight.
    window->control<QLineEdit>("Kept")->selectAll();
    const QImage kept = shown(*window, "Kept");
    bool highlighted = false;
    for (int x = 0; x < kept.width() && !highlighted; ++x)
        highlighted = kept.pixelColor(x, kept.height() / 2) == palette.color(QPalette::Highlight);
    QVERIFY(highlighted);
}

void TestLook::textOnFixedColoursStaysReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QColor>("expected");
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Theme text on the layouts' own backgrounds.
    QTest::newRow("yellow on the title band") << highContrastDark() << QByteArray("Title") << black;
    QTest::newRow("yellow on a cell") << highContrastDark() << QByteArray("Cell") << black;
    QTest::newRow("white on a cell") << darkGrey() << QByteArray("Cell") << black;
    QTest::newRow("yellow on the red button") << highContrastDark() << QByteArray("Esci") << black;
    QTest::newRow("white on the red button") << darkGrey() << QByteArray("Esci") << black;
    QTest::newRow("yellow on a panel behind")
        << highContrastDark() << QByteArray("Caption") << black;
    // The layouts' own text colours on the theme's backgrounds.
    QTest::newRow("blue on black") << highContrastDark() << QByteArray("Blue") << white;
    QTest::newRow("black on black") << highContrastDark() << QByteArray("Black") << white;
    QTest::newRow("red on light grey") << lightGreyFields() << QByteArray("Red") << black;
    // Pairs that read well enough stay as they are.
    QTest::newRow("red on black") << highContrastDark() << QByteArray("Red") << QColor(0xFF0000);
    QTest::newRow("blue on white") << light() << QByteArray("Blue") << QColor(0x0000FF);
    // A theme that leaves the fields at the style's white leaves the layouts' pairs on them as
    // drawn, the red read-out's 4.00:1 included: so does every plain Windows desktop.
    QTest::newRow("red on the style's white") << light() << QByteArray("Red") << QColor(0xFF0000);
    QTest::newRow("dark text on the title band")
        << light() << QByteArray("Title") << light().color(QPalette::ButtonText);
    // A theme's own pair is the theme's to choose.
    QTest::newRow("the theme's field")
        << highContrastDark() << QByteArray("Field") << QColor(Qt::yellow);
}

void TestLook::textOnFixedColoursStaysReadable()
{
    // Where a fixed colour meets a theme's and the pair reads worse than 4.5:1, the text turns
    // black or white, whichever reads better; nothing else changes.
    QFETCH(QPalette, palette);
    QFETCH(QByteArray, control);
    QFETCH(QColor, expected);
    const auto window = windowUnder(GivenPalette(palette));
    const QImage image = shown(*window, control.constData());
    QVERIFY(ground(image) != expected);
    QCOMPARE(ink(image), expected);
}

void TestLook::withoutThemeTheStylesColoursAndTheLayoutsStay()
{
    // A desktop with no theme shows the style's own colours, and every pair of the layouts as
    // drawn, the red read-out on white (4.00:1) included.
    const auto window = windowUnder(GivenPalette(std::nullopt));
    const QPalette standard = QApplication::style()->standardPalette();
    QCOMPARE(systemColour(SysColour::Face), standard.color(QPalette::Button));
    QCOMPARE(systemColour(SysColour::ButtonText), standard.color(QPalette::ButtonText));
    QCOMPARE(systemColour(SysColour::Window), standard.color(QPalette::Base));
    QCOMPARE(systemColour(SysColour::WindowText), standard.color(QPalette::Text));
    QCOMPARE(ground(shown(*window, "Plain")), standard.color(QPalette::Button));
    const QImage red = shown(*window, "Red");
    QCOMPARE(ground(red), QColor(Qt::white));
    QCOMPARE(ink(red), QColor(0xFF0000));
    QCOMPARE(ink(shown(*window, "Blue")), QColor(0x0000FF));
    QCOMPARE(ink(shown(*window, "Title")), QColor(Qt::black));
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
