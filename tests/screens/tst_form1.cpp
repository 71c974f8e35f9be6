#include "forms/heldkeys.h"
#include "forms/layout.h"
#include "forms/look.h"
#include "forms/picturebox.h"
#include "screens/draw/digitpictures.h"
#include "screens/draw/form1.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <set>

using novantara::DigitPictures;
using novantara::Form1;
using novantara::Screen;
namespace forms = novantara::forms;
using novantara::forms::PictureBox;
using novantara::testing::ScriptedGeneratore;

namespace {

// A draw screen whose draws follow the given candidates, recording what it sends the cells.
struct Fixture
{
    explicit Fixture(std::initializer_list<int> candidates)
        : generator(new ScriptedGeneratore(candidates)),
          form(std::make_unique<novantara::engine::Partita>(
              std::unique_ptr<novantara::engine::Sorgente>(generator)))
    {
        QObject::connect(&form, &Form1::boardCell, &form, [this](int n, const QString &text) {
            writes.push_back(QStringLiteral("B%1=%2").arg(n).arg(text));
        });
        QObject::connect(&form, &Form1::sequenceCell, &form, [this](int k, const QString &text) {
            writes.push_back(QStringLiteral("S%1=%2").arg(k).arg(text));
        });
    }
    QString text(const char *name) const { return form.control<QLineEdit>(name)->text(); }
    PictureBox *picture(const char *name) const { return form.control<PictureBox>(name); }
    void click(const char *name) const
    {
        QTest::mouseClick(form.control<QPushButton>(name), Qt::LeftButton);
    }

    ScriptedGeneratore *generator; // owned by the game
    Form1 form;
    QStringList writes;
};

QImage digitFile(int digit)
{
    return DigitPictures::read(QStringLiteral(NOVANTARA_PICTURES "/") +
                               DigitPictures::relativePath(digit).section('/', 1));
}

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        novantara::forms::applyLook(*qApp);
        // As the program does at start-up.
        qApp->installEventFilter(new novantara::forms::HeldKeys(qApp));
    }

    void opensReadyToDraw();
    void spaceDrawsFromTheStart();
    void drawFillsReadoutsInOrder();
    void picturesShowTheDigits_data();
    void picturesShowTheDigits();
    void picturesWholeBelowScaleOne();
    void fullGameThenNothing();
    void floodOfKeysStopsAtNinety();
    void heldKeyDrawsOnce_data();
    void heldKeyDrawsOnce();
    void newGameEmptiesEverything();
    void buttonsAskTheWindowSet();
};

void TestForm1::opensReadyToDraw()
{
    // The window opens with its menu, no pictures and the focus on the draw.
    Fixture f({});
    QCOMPARE(f.form.infoAction()->objectName(), QStringLiteral("Informa"));
    QCOMPARE(f.form.infoAction()->text(), QStringLiteral("Info"));
    QVERIFY(!f.picture("Picture1")->hasPicture() && !f.picture("Picture2")->hasPicture());

    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QCOMPARE(QApplication::focusWidget(), f.form.control<QPushButton>("Command1"));
    // Tab walks the controls in the operator's order.
    const QStringList expected = {"Command2", "Text1",    "Picture1", "Picture2", "Text2",
                                  "Command3", "Command4", "Text3",    "Command5", "Command1"};
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, expected);

    // Nothing moves with the window.
    const QRect before = f.form.control<QPushButton>("Command1")->geometry();
    f.form.resize(300, 200);
    QCOMPARE(f.form.control<QPushButton>("Command1")->geometry(), before);
}

void TestForm1::spaceDrawsFromTheStart()
{
    // The space bar on the focused "Estrai il numero" draws at once.
    Fixture f({33});
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.text("Text1"), QStringLiteral("33"));
    QCOMPARE(f.text("Text2"), QStringLiteral("1"));
}

void TestForm1::drawFillsReadoutsInOrder()
{
    // A draw writes the number, the count, the board cell, then the sequence cell; the
    // previous number appears from the second draw on. Repeats are retried, not shown.
    Fixture f({42, 42, 42, 7});
    f.click("Command1");
    QCOMPARE(f.text("Text1"), QStringLiteral("42"));
    QCOMPARE(f.text("Text2"), QStringLiteral("1"));
    QCOMPARE(f.text("Text3"), QStringLiteral(" "));
    QCOMPARE(f.writes, QStringList({"B42=42", "S1=42"}));

    f.click("Command1");
    QCOMPARE(f.text("Text1"), QStringLiteral("7"));
    QCOMPARE(f.text("Text2"), QStringLiteral("2"));
    QCOMPARE(f.text("Text3"), QStringLiteral("42"));
    QCOMPARE(f.writes, QStringList({"B42=42", "S1=42", "B7=7", "S2=7"}));
    QCOMPARE(f.form.partita().sequenza(2), 7);
}

void TestForm1::picturesShowTheDigits_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("tens"); // -1: the left box is empty
    QTest::addColumn<int>("units");
    QTest::newRow("7 after 42 clears the left box") << 42 << 7 << -1 << 7;
    QTest::newRow("10") << 1 << 10 << 1 << 0;
    QTest::newRow("77 shows the 7 twice") << 1 << 77 << 7 << 7;
    QTest::newRow("90") << 5 << 90 << 9 << 0;
}

void TestForm1::picturesShowTheDigits()
{
    // Tens on the left, units on the right, from the picture files; 1..9 leave the left empty.
    QFETCH(int, before);
    QFETCH(int, number);
    QFETCH(int, tens);
    QFETCH(int, units);
    Fixture f({before, number});
    f.click("Command1");
    f.click("Command1");
    QCOMPARE(f.text("Text1"), QString::number(number));
    if (tens < 0)
        QVERIFY(!f.picture("Picture1")->hasPicture());
    else
        QCOMPARE(f.picture("Picture1")->picture(), digitFile(tens));
    QCOMPARE(f.picture("Picture2")->picture(), digitFile(units));
}

void TestForm1::picturesWholeBelowScaleOne()
{
    // Drawn smaller below a scale of 1, a box still shows as much of a picture as at 1: the
    // whole digit, and the drawn stand-in as large as the picture it replaces.
    struct Scale
    {
        explicit Scale(double scale) { forms::setLayoutScale(scale); }
        ~Scale() { forms::setLayoutScale(1); }
        Scale(const Scale &) = delete;
        Scale &operator=(const Scale &) = delete;
    } const small(0.75);
    Fixture f({42});
    f.click("Command1");
    const QImage shown = f.picture("Picture1")->picture();
    const QSize inside = f.picture("Picture1")->contentsRect().size();
    QVERIFY2(shown.width() * 0.75 >= inside.width() && shown.height() * 0.75 >= inside.height(),
             qPrintable(QStringLiteral("%1x%2 in a box of %3x%4")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(inside.width())
                            .arg(inside.height())));
    QCOMPARE(shown, digitFile(4).copy(QRect(QPoint(), shown.size())));
}

void TestForm1::fullGameThenNothing()
{
    // Ninety draws give every number once; the 91st press changes nothing at all.
    Fixture f({});
    std::set<int> seen;
    for (int i = 1; i <= 90; ++i) {
        f.click("Command1");
        QCOMPARE(f.text("Text2"), QString::number(i));
        seen.insert(f.text("Text1").toInt());
    }
    QCOMPARE(seen.size(), std::size_t(90));
    QCOMPARE(*seen.begin(), 1);
    QCOMPARE(*seen.rbegin(), 90);

    const QStringList readouts = {f.text("Text1"), f.text("Text2"), f.text("Text3")};
    const QImage left = f.picture("Picture1")->picture();
    const QImage right = f.picture("Picture2")->picture();
    const qsizetype writes = f.writes.size();
    f.click("Command1");
    QCOMPARE(QStringList({f.text("Text1"), f.text("Text2"), f.text("Text3")}), readouts);
    QCOMPARE(f.picture("Picture1")->picture(), left);
    QCOMPARE(f.picture("Picture2")->picture(), right);
    QCOMPARE(f.writes.size(), writes);
    QCOMPARE(f.form.partita().totale(), 90);
}

void TestForm1::floodOfKeysStopsAtNinety()
{
    // Hundreds of space presses in a row end the game at 90 and leave it consistent.
    Fixture f({});
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    for (int i = 0; i < 500; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.text("Text2"), QStringLiteral("90"));
    const auto &partita = f.form.partita();
    QCOMPARE(partita.totale(), 90);
    std::set<int> seen;
    for (int k = 1; k <= 90; ++k)
        seen.insert(partita.sequenza(k));
    QCOMPARE(seen.size(), std::size_t(90));
    QCOMPARE(f.writes.size(), 180);
}

void TestForm1::heldKeyDrawsOnce_data()
{
    // What X and Qt deliver for a key: P press, R release, with the window system's time in
    // milliseconds; lower case where Qt marked the event as a repeat.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("draws");
    for (const auto &[name, key] : {std::pair{"space", Qt::Key_Space}, {"Enter", Qt::Key_Return}}) {
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::addRow("%s, %s", name, what) << int(key);
        };
        row("tapped") << "P1000 R1090" << 1;
        // Qt saw each repeating press in time.
        row("held, repeats seen") << "P1000 r1660 p1660 r1700 p1700 R1750" << 1;
        // A busy machine: Qt missed every repeat.
        row("held, repeats missed") << "P1000 R1660 P1660 R1700 P1700 R1740 P1740 R1790" << 1;
        // As a loaded X session delivered one hold: some repeats seen, some missed.
        row("held, repeats mixed")
            << "P1000 r1660 p1660 R1700 P1700 R1740 P1740 r1780 p1780 R1820 P1820 R1850" << 1;
        // Two quick taps are two presses, however close.
        row("tapped twice") << "P1000 R1040 P1041 R1080" << 2;
        // Nothing said when: taken as it comes.
        row("no times") << "P0 R0 P0 R0" << 2;
    }
}

void TestForm1::heldKeyDrawsOnce()
{
    // A held space bar or Enter on "Estrai il numero" draws one number, whether or not Qt
    // recognised the repeats.
    QFETCH(int, key);
    QFETCH(QString, events);
    QFETCH(int, draws);
    Fixture f({});
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QWidget *button = QApplication::focusWidget();
    QCOMPARE(button, f.form.control<QPushButton>("Command1"));
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    for (const QString &event : events.split(QLatin1Char(' '))) {
        const QChar kind = event.front();
        const QEvent::Type type =
            kind.toUpper() == QLatin1Char('P') ? QEvent::KeyPress : QEvent::KeyRelease;
        QKeyEvent e(type, key, Qt::NoModifier, 65, 0, 0, text, kind.isLower());
        e.setTimestamp(event.mid(1).toULong());
        QApplication::sendEvent(button, &e);
    }
    QCOMPARE(f.form.partita().totale(), draws);
}

void TestForm1::newGameEmptiesEverything()
{
    // "Nuova Partita" empties read-outs, pictures and all 180 cells; the next game starts at 1.
    Fixture f({55, 12, 3});
    f.click("Command1");
    f.click("Command1");
    f.writes.clear();
    f.click("Command4");
    for (const char *name : {"Text1", "Text2", "Text3"})
        QCOMPARE(f.text(name), QString());
    QVERIFY(!f.picture("Picture1")->hasPicture() && !f.picture("Picture2")->hasPicture());
    QStringList expected;
    for (int i = 1; i <= 90; ++i)
        expected << QStringLiteral("B%1=").arg(i) << QStringLiteral("S%1=").arg(i);
    QCOMPARE(f.writes, expected);
    QCOMPARE(f.form.partita().totale(), 0);

    f.writes.clear();
    f.click("Command1");
    QCOMPARE(f.text("Text2"), QStringLiteral("1"));
    QCOMPARE(f.text("Text3"), QString()); // stays empty through the first draw
    QCOMPARE(f.writes, QStringList({"B3=3", "S1=3"}));
    f.click("Command1");
    QCOMPARE(f.text("Text3"), QStringLiteral("3"));
}

void TestForm1::buttonsAskTheWindowSet()
{
    // Switching, "Info" and "Esci" are requests to the window set; they change no game state.
    Fixture f({});
    QSignalSpy switches(&f.form, &forms::MainForm::switchRequested);
    QSignalSpy about(&f.form, &forms::MainForm::aboutRequested);
    QSignalSpy exit(&f.form, &Form1::exitRequested);
    f.click("Command2");
    f.click("Command3");
    f.click("Command5");
    f.form.infoAction()->trigger();
    QCOMPARE(switches.count(), 2);
    QCOMPARE(switches.at(0).at(0).value<Screen>(), Screen::Board);
    QCOMPARE(switches.at(1).at(0).value<Screen>(), Screen::Sequence);
    QCOMPARE(exit.count(), 1);
    QCOMPARE(about.count(), 1);
    QCOMPARE(f.form.partita().totale(), 0);
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
