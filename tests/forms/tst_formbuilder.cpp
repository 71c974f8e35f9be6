#include "forms/formbuilder.h"
#include "forms/formlabel.h"
#include "forms/framebox.h"
#include "forms/look.h"
#include "forms/picturebox.h"
#include "forms/shape.h"
#include "forms/textbox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using namespace novantara::forms;

namespace {

// One row per control, as the layout reads.
// clang-format off
constexpr Control kFixture[] = {
    {.name = "Label1", .kind = Kind::Label, .at = {1920, 120}, .size = {6012, 492}, .text = "titolo"},
    {.name = "Shape1", .kind = Kind::RoundedRect, .at = {1800, 0}, .size = {6300, 900}, .back = rgb(0xFF8000), .fore = rgb(0x008000), .border = 3},
    {.name = "Command1", .kind = Kind::Button, .at = {8520, 6840}, .size = {1212, 612}, .text = "Estrai il numero"},
    {.name = "Picture1", .kind = Kind::PictureBox, .at = {2400, 1320}, .size = {2532, 3828}},
    {.name = "Picture2", .kind = Kind::PictureBox, .at = {4920, 1320}, .size = {2532, 3828}},
    {.name = "Label2", .kind = Kind::Label, .at = {1920, 700}, .size = {900, 300}, .text = "sopra"},
    {.name = "Text1", .kind = Kind::TextBox, .at = {720, 840}, .size = {852, 612}, .index = 1},
    {.name = "Text1", .kind = Kind::TextBox, .at = {1560, 840}, .size = {852, 612}, .index = 2},
    {.name = "Frame1", .kind = Kind::Frame, .at = {150, 60}, .size = {3000, 3000}},
    {.name = "Label3", .kind = Kind::Label, .at = {300, 300}, .size = {1200, 300}, .text = "a destra", .font = {"Arial", 12, true}, .align = Align::Right, .autoSize = true, .container = "Frame1"},
};
// clang-format on
static_assert(isWellFormed(kFixture));

// Tables with one mistake each, which no window may be built from.
constexpr Control kUnknownContainer[] = {
    {.name = "Frame1", .kind = Kind::Frame},
    {.name = "Label1", .kind = Kind::Label, .container = "Frame2"},
};
constexpr Control kContainerNotAFrame[] = {
    {.name = "Label1", .kind = Kind::Label},
    {.name = "Label2", .kind = Kind::Label, .container = "Label1"},
};
constexpr Control kSameNameTwice[] = {
    {.name = "Text1", .kind = Kind::TextBox, .index = 3},
    {.name = "Text1", .kind = Kind::TextBox, .index = 3},
};
constexpr Control kNoName[] = {{.name = "", .kind = Kind::Button}};
static_assert(!isWellFormed(kUnknownContainer));
static_assert(!isWellFormed(kContainerNotAFrame));
static_assert(!isWellFormed(kSameNameTwice));
static_assert(!isWellFormed(kNoName));
// The same index under two names, or two indexes of one name, are fine.
constexpr Control kIndexedSet[] = {
    {.name = "Text1", .kind = Kind::TextBox, .index = 1},
    {.name = "Text1", .kind = Kind::TextBox, .index = 2},
    {.name = "Text2", .kind = Kind::TextBox, .index = 1},
};
static_assert(isWellFormed(kIndexedSet));

// Three alike cells that keep their selection, one that does not, one of another colour.
// clang-format off
constexpr Control kCells[] = {
    {.name = "Text1", .kind = Kind::TextBox, .at = {0, 0}, .size = {852, 612}, .font = {"Wide Latin", 15}, .back = rgb(0xFF8000), .index = 1},
    {.name = "Text1", .kind = Kind::TextBox, .at = {840, 0}, .size = {852, 612}, .font = {"Wide Latin", 15}, .back = rgb(0xFF8000), .index = 2, .keepSelection = true},
    {.name = "Text1", .kind = Kind::TextBox, .at = {1680, 0}, .size = {852, 612}, .font = {"Wide Latin", 15}, .back = rgb(0xFF8000), .index = 3, .keepSelection = true},
    {.name = "Text1", .kind = Kind::TextBox, .at = {2520, 0}, .size = {852, 612}, .font = {"Wide Latin", 15}, .back = rgb(0xFF8000), .index = 4, .keepSelection = true},
    {.name = "Text2", .kind = Kind::TextBox, .at = {0, 840}, .size = {852, 612}, .fore = rgb(0x0000FF)},
    {.name = "Command1", .kind = Kind::Button, .at = {840, 840}, .size = {1212, 612}, .text = "Estrai"},
};
// clang-format on

int stackIndex(const QWidget *w)
{
    return w->parentWidget()->children().indexOf(w);
}

} // namespace

class TestFormBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyLook(*qApp); }

    void edgesRound_data();
    void edgesRound();
    void buildsNamesGeometryAndStacking();
    void mistakesNameTheControl();
    void labelsKeepTheirClicks();
    void textBoxesShowTheirOwnLook();
    void missingFacesGetStandIns_data();
    void missingFacesGetStandIns();
    void styleIsTheWindowsStyle();
};

void TestFormBuilder::edgesRound_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::newRow("button column") << 8520 << 1212 << 568 << 81;
    QTest::newRow("digit box") << 2400 << 2532 << 160 << 169;
    QTest::newRow("second digit box") << 4920 << 2532 << 328 << 169;
    QTest::newRow("client width") << 0 << 9900 << 0 << 660;
    QTest::newRow("board cell 2") << 1560 << 852 << 104 << 57;
}

void TestFormBuilder::edgesRound()
{
    // Twips become pixels by their edges, so boxes that meet in twips meet in pixels.
    QFETCH(int, at);
    QFETCH(int, size);
    QFETCH(int, left);
    QFETCH(int, width);
    const QRect r = toPixels({at, 0}, {size, 10});
    QCOMPARE(r.left(), left);
    QCOMPARE(r.width(), width);
}

void TestFormBuilder::buildsNamesGeometryAndStacking()
{
    // Every row becomes one named control at its place; graphical ones lie behind the rest.
    QWidget surface;
    build(&surface, kFixture);

    auto *command = control<QPushButton>(&surface, "Command1");
    QCOMPARE(command->geometry(), QRect(568, 456, 81, 41));
    QCOMPARE(command->text(), QStringLiteral("Estrai il numero"));
    QCOMPARE(control<QLineEdit>(&surface, "Text1", 2)->objectName(), QStringLiteral("Text1(2)"));

    auto *label1 = control<QLabel>(&surface, "Label1");
    auto *label2 = control<QLabel>(&surface, "Label2");
    auto *shape = control<Shape>(&surface, "Shape1");
    auto *picture1 = control<PictureBox>(&surface, "Picture1");
    auto *picture2 = control<PictureBox>(&surface, "Picture2");
    // Table order among the graphical controls: the later row lies in front.
    QVERIFY(stackIndex(label1) < stackIndex(shape));
    QVERIFY(stackIndex(shape) < stackIndex(label2));
    // Every graphical control lies behind every other one.
    QVERIFY(stackIndex(label2) < stackIndex(command));
    QVERIFY(stackIndex(picture1) < stackIndex(picture2));
    QCOMPARE(shape->borderWidth(), 3);
    QCOMPARE(shape->fill(), QColor(0xFF, 0x80, 0x00));

    // A control held by a frame is placed inside it; one sized to its text keeps its right edge.
    auto *held = control<QLabel>(&surface, "Label3");
    QCOMPARE(held->parentWidget(), control<QWidget>(&surface, "Frame1"));
    QCOMPARE(held->geometry().right(), toPixels({300, 300}, {1200, 300}).right());
    QVERIFY(held->width() >= held->fontMetrics().horizontalAdvance(held->text()));
    QVERIFY(held->width() < toPixels(1200));
}

void TestFormBuilder::mistakesNameTheControl()
{
    // A table that slipped past its check, or a lookup of a control the table lacks, stops
    // with a message that names the control instead of placing or finding nothing.
    QWidget surface;
    surface.setObjectName(QStringLiteral("Prova"));
    const auto message = [](auto &&action) {
        try {
            action();
        } catch (const TableError &error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    };
    QCOMPARE(message([&] { build(&surface, kUnknownContainer); }),
             QStringLiteral("Label1 is held by Frame2, which is no frame of its table"));
    QWidget other;
    QCOMPARE(message([&] { build(&other, kContainerNotAFrame); }),
             QStringLiteral("Label2 is held by Label1, which is no frame of its table"));

    QWidget built;
    built.setObjectName(QStringLiteral("Prova"));
    build(&built, kFixture);
    QCOMPARE(message([&] { control<QPushButton>(&built, "Command2"); }),
             QStringLiteral("Prova: no QPushButton named Command2"));
    QCOMPARE(message([&] { control<QLineEdit>(&built, "Text1", 3); }),
             QStringLiteral("Prova: no QLineEdit named Text1(3)"));
    // The right name with the wrong kind is a mistake too.
    QCOMPARE(message([&] { control<QPushButton>(&built, "Label1"); }),
             QStringLiteral("Prova: no QPushButton named Label1"));
}

void TestFormBuilder::labelsKeepTheirClicks()
{
    // A click on a label is the label's; a click on a shape goes through to what lies behind.
    FrameBox frame(nullptr);
    frame.resize(300, 300);
    QSignalSpy frameClicks(&frame, &FrameBox::clicked);
    auto *label = new FormLabel(QStringLiteral("x"), &frame);
    label->setGeometry(10, 10, 100, 30);
    auto *shape = new Shape(true, Qt::red, Qt::green, 3, &frame);
    shape->setGeometry(10, 100, 100, 100);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(90, 15)); // past the text, inside the box
    QCOMPARE(frameClicks.count(), 0);
    QTest::mouseClick(&frame, Qt::LeftButton, {}, QPoint(50, 150)); // where the shape lies
    QCOMPARE(frameClicks.count(), 1);
}

void TestFormBuilder::textBoxesShowTheirOwnLook()
{
    // Every text box shows its row's colours, face and selection, whatever its surface gives.
    // A selection shown apart without the focus tells the kept one from the other.
    const QPalette before = QApplication::palette();
    QPalette distinct = before;
    distinct.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(distinct);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QWidget surface;
    giveTextBoxLook(&surface, kCells[1]);
    build(&surface, kCells);
    const QPalette app = QApplication::palette("QLineEdit");
    QVERIFY(app.color(QPalette::Active, QPalette::Highlight) !=
            app.color(QPalette::Inactive, QPalette::Highlight));
    const QColor orange(0xFF, 0x80, 0x00);
    for (int n = 1; n <= 4; ++n) {
        auto *cell = control<TextBox>(&surface, "Text1", n);
        QCOMPARE(cell->palette().color(QPalette::Base), orange);
        QCOMPARE(cell->palette().color(QPalette::Text), app.color(QPalette::Text));
        QCOMPARE(cell->font(), font({"Wide Latin", 15}));
        const QPalette::ColorGroup shown = n > 1 ? QPalette::Active : QPalette::Inactive;
        QCOMPARE(cell->palette().color(QPalette::Inactive, QPalette::Highlight),
                 app.color(shown, QPalette::Highlight));
    }
    auto *other = control<TextBox>(&surface, "Text2");
    QCOMPARE(other->palette().color(QPalette::Base), app.color(QPalette::Base));
    QCOMPARE(other->palette().color(QPalette::Text), QColor(0x00, 0x00, 0xFF));
    QCOMPARE(other->palette().color(QPalette::Inactive, QPalette::Highlight),
             app.color(QPalette::Inactive, QPalette::Highlight));
    QCOMPARE(other->font(), defaultFont());
    // The button keeps the window's default face, whatever its surface gives the cells.
    QCOMPARE(control<QPushButton>(&surface, "Command1")->font(), defaultFont());
}

void TestFormBuilder::missingFacesGetStandIns_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Wide Latin") << "Wide Latin" << false;
    QTest::newRow("Verdana bold") << "Verdana" << true;
    QTest::newRow("Arial Black") << "Arial Black" << false;
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << true;
}

void TestFormBuilder::missingFacesGetStandIns()
{
    // A named face that is not installed is replaced by an installed one of the same size.
    QFETCH(QString, face);
    QFETCH(bool, bold);
    const QByteArray name = face.toUtf8();
    const QFont f = font({name.constData(), 10.2, bold});
    const QString used = QFontInfo(f).family();
    QVERIFY2(QFontDatabase::hasFamily(used), qPrintable(used));
    QVERIFY(QFontDatabase::hasFamily(face) || used != face);
    QCOMPARE(f.pointSizeF(), 10.2);
    QCOMPARE(f.bold(), bold || face == QLatin1String("Arial Black"));
    if (face == QLatin1String("Wide Latin") && !QFontDatabase::hasFamily(face))
        QVERIFY(f.stretch() > 100);
}

void TestFormBuilder::styleIsTheWindowsStyle()
{
    // The look is the Windows style's, under the program's own.
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(style);
    QCOMPARE(style->baseStyle()->name().toLower(), QStringLiteral("windows"));
}

QTEST_MAIN(TestFormBuilder)
#include "tst_formbuilder.moc"
