#include "app/windowset.h"
#include "forms/look.h"
#include "info/frmabout.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/windowtest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <set>

namespace windows = novantara::windows;
using novantara::Screen;
using novantara::WindowSet;
using novantara::testing::betweenActions;

namespace {

void click(QWidget *window, const char *name)
{
    novantara::testing::clickButton(*window, name);
}

void draw()
{
    click(&windows::Form1(), "Command1");
}

QStringList showingMain(const WindowSet &set)
{
    QStringList names;
    if (set.exists(Screen::Draw) && windows::Form1().isVisible())
        names << "Form1";
    if (set.exists(Screen::Board) && windows::Form2().isVisible())
        names << "Form2";
    if (set.exists(Screen::Sequence) && windows::Form3().isVisible())
        names << "Form3";
    return names;
}

} // namespace

class TestWindowSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { novantara::forms::applyLook(*qApp); }
    void init()
    {
        set_ = std::make_unique<WindowSet>();
        set_->start();
        set_->dismissSplash();
        betweenActions();
    }
    void cleanup() { set_.reset(); }

    void startsOnTheSplashAlone();
    void drawsReachWindowsNeverOpened();
    void fullGameFillsBothGrids();
    void newGameEmptiesAllCellsAndRestarts();
    void switchingKeepsEverything_data();
    void switchingKeepsEverything();
    void movedWindowComesBackWhereItWas();
    void closeBoxEndsTheProgram_data();
    void closeBoxEndsTheProgram();
    void esciEndsAtOnceWithEveryWindow();
    void aboutIsOneWindowAndKeepsTheProgramAlive();

private:
    std::unique_ptr<WindowSet> set_;
};

void TestWindowSet::startsOnTheSplashAlone()
{
    // At start-up only the splash exists; its dismissal shows the draw screen, blank.
    set_.reset();
    set_ = std::make_unique<WindowSet>();
    set_->start();
    betweenActions();
    QVERIFY(set_->splashExists() && windows::frmSplash().isVisible());
    QVERIFY(!set_->exists(Screen::Draw) && !set_->exists(Screen::Board));

    const QPointer<novantara::FrmSplash> splash = &windows::frmSplash();
    QTest::keyClick(splash, Qt::Key_Space);
    betweenActions();
    QVERIFY(!set_->splashExists());
    QVERIFY(!set_->endRequested());
    QCOMPARE(showingMain(*set_), QStringList{"Form1"});
    // Hidden at once, and destroyed once the draw screen has been painted.
    QVERIFY(!splash || !splash->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&windows::Form1()));
    QTRY_VERIFY(splash.isNull());
    QCOMPARE(windows::Form1().control<QLineEdit>("Text2")->text(), QStringLiteral(" "));
}

void TestWindowSet::drawsReachWindowsNeverOpened()
{
    // Draws made before the board or the sequence screen ever showed are all there.
    QVERIFY(!set_->exists(Screen::Board) && !set_->exists(Screen::Sequence));
    for (int i = 0; i < 5; ++i)
        draw();
    QVERIFY(set_->exists(Screen::Board) && set_->exists(Screen::Sequence));
    QVERIFY(!windows::Form2().isVisible() && !windows::Form3().isVisible());
    const auto &partita = windows::Form1().partita();
    for (int k = 1; k <= 5; ++k) {
        const int n = partita.sequenza(k);
        QCOMPARE(windows::Form3().cell(k), QString::number(n));
        QCOMPARE(windows::Form2().cell(n), QString::number(n));
    }
    int filled = 0;
    for (int n = 1; n <= 90; ++n)
        filled += windows::Form2().cell(n).isEmpty() ? 0 : 1;
    QCOMPARE(filled, 5);
    click(&windows::Form1(), "Command2");
    QCOMPARE(showingMain(*set_), QStringList{"Form2"});
}

void TestWindowSet::fullGameFillsBothGrids()
{
    // After 90 draws the board reads 1..90 and the sequence holds each number once;
    // a 91st draw changes no cell.
    for (int i = 0; i < 90; ++i)
        draw();
    std::set<QString> sequence;
    for (int n = 1; n <= 90; ++n) {
        QCOMPARE(windows::Form2().cell(n), QString::number(n));
        sequence.insert(windows::Form3().cell(n));
    }
    QCOMPARE(sequence.size(), std::size_t(90));
    QVERIFY(!sequence.count(QString()));

    QStringList before;
    for (int n = 1; n <= 90; ++n)
        before << windows::Form2().cell(n) << windows::Form3().cell(n);
    draw();
    QStringList after;
    for (int n = 1; n <= 90; ++n)
        after << windows::Form2().cell(n) << windows::Form3().cell(n);
    QCOMPARE(after, before);
}

void TestWindowSet::newGameEmptiesAllCellsAndRestarts()
{
    // "Nuova Partita" mid-game empties every cell, typed text included; the next game's first
    // number goes to sequence cell 1.
    for (int i = 0; i < 12; ++i)
        draw();
    windows::Form2().cellEdit(77)->setText(QStringLiteral("scritto"));
    windows::Form3().cellEdit(50)->setText(QStringLiteral("a mano"));
    click(&windows::Form1(), "Command4");
    for (int n = 1; n <= 90; ++n) {
        QCOMPARE(windows::Form2().cell(n), QString());
        QCOMPARE(windows::Form3().cell(n), QString());
    }
    draw();
    const int first = windows::Form1().partita().numero();
    QCOMPARE(windows::Form3().cell(1), QString::number(first));
    QCOMPARE(windows::Form2().cell(first), QString::number(first));
    QCOMPARE(windows::Form3().cell(2), QString());
}

void TestWindowSet::switchingKeepsEverything_data()
{
    QTest::addColumn<QStringList>("route"); // window:button, pressed in turn
    QTest::addColumn<QString>("lands");
    QTest::newRow("draw to board") << QStringList{"1:Command2"} << "Form2";
    QTest::newRow("draw to sequence") << QStringList{"1:Command3"} << "Form3";
    QTest::newRow("board to sequence to board")
        << QStringList{"1:Command2", "2:Command3", "3:Command2"} << "Form2";
    QTest::newRow("round trip back to draw")
        << QStringList{"1:Command3", "3:Command2", "2:Command2"} << "Form1";
    QTest::newRow("sequence Estrai") << QStringList{"1:Command3", "3:Command1"} << "Form1";
    QTest::newRow("many cycles") << QStringList{"1:Command2", "2:Command3", "3:Command1",
                                                "1:Command3", "3:Command2", "2:Command2",
                                                "1:Command2", "2:Command2"}
                                 << "Form1";
}

void TestWindowSet::switchingKeepsEverything()
{
    // Any path through the switching buttons leaves exactly one main window showing after
    // each press, changes no cell or read-out, and the next draw continues the game.
    QFETCH(QStringList, route);
    QFETCH(QString, lands);
    for (int i = 0; i < 7; ++i)
        draw();
    const auto snapshot = [] {
        QStringList s;
        for (const char *name : {"Text1", "Text2", "Text3"})
            s << windows::Form1().control<QLineEdit>(name)->text();
        for (int n = 1; n <= 90; ++n)
            s << windows::Form2().cell(n) << windows::Form3().cell(n);
        return s;
    };
    const QStringList before = snapshot();
    for (const QString &step : route) {
        const int window = step.section(':', 0, 0).toInt();
        const QByteArray button = step.section(':', 1).toUtf8();
        QWidget *from = window == 1   ? static_cast<QWidget *>(&windows::Form1())
                        : window == 2 ? static_cast<QWidget *>(&windows::Form2())
                                      : static_cast<QWidget *>(&windows::Form3());
        QVERIFY(from->isVisible());
        click(from, button.constData());
        betweenActions();
        QCOMPARE(showingMain(*set_).size(), 1);
        QVERIFY(!set_->endRequested());
    }
    QCOMPARE(showingMain(*set_), QStringList{lands});
    QCOMPARE(snapshot(), before);
    QCOMPARE(windows::Form1().partita().totale(), 7);
    draw();
    QCOMPARE(windows::Form1().partita().totale(), 8);
    QCOMPARE(windows::Form3().cell(8), QString::number(windows::Form1().partita().numero()));
}

void TestWindowSet::movedWindowComesBackWhereItWas()
{
    // A window moved by the operator reappears at that place; the others stay put.
    QWidget &form1 = windows::Form1();
    const QPoint moved = form1.pos() + QPoint(37, 21);
    form1.move(moved);
    set_->switchTo(Screen::Board);
    const QPoint board = windows::Form2().pos();
    set_->switchTo(Screen::Draw);
    betweenActions();
    QCOMPARE(form1.pos(), moved);
    set_->switchTo(Screen::Board);
    QCOMPARE(windows::Form2().pos(), board);
}

void TestWindowSet::closeBoxEndsTheProgram_data()
{
    QTest::addColumn<int>("showing");
    QTest::addColumn<int>("draws");
    QTest::newRow("draw screen, no game") << 0 << 0;
    QTest::newRow("board, game in hidden windows") << 1 << 20;
    QTest::newRow("sequence, game in hidden windows") << 2 << 5;
}

void TestWindowSet::closeBoxEndsTheProgram()
{
    // Closing the showing main window ends the program, whatever the hidden windows hold.
    QFETCH(int, showing);
    QFETCH(int, draws);
    for (int i = 0; i < draws; ++i)
        draw();
    const Screen target = static_cast<Screen>(showing);
    set_->switchTo(target);
    betweenActions();
    QVERIFY(!set_->endRequested());
    QWidget *window = target == Screen::Draw    ? static_cast<QWidget *>(&windows::Form1())
                      : target == Screen::Board ? static_cast<QWidget *>(&windows::Form2())
                                                : static_cast<QWidget *>(&windows::Form3());
    window->close();
    QVERIFY(!set_->endRequested()); // decided once the close has been handled
    QTRY_VERIFY(set_->endRequested());
}

void TestWindowSet::esciEndsAtOnceWithEveryWindow()
{
    // "Esci" ends the program at once and closes every window, the About window included.
    draw();
    windows::Form1().infoAction()->trigger();
    QVERIFY(windows::frmAbout().isVisible());
    click(&windows::Form1(), "Command5");
    QVERIFY(set_->endRequested());
    QVERIFY(!set_->anyShowing());
}

void TestWindowSet::aboutIsOneWindowAndKeepsTheProgramAlive()
{
    // "Info" twice gives one About window; it survives switches and, alone, keeps the
    // program running until it is closed too.
    windows::Form1().infoAction()->trigger();
    novantara::FrmAbout *first = &windows::frmAbout();
    set_->switchTo(Screen::Sequence);
    windows::Form3().infoAction()->trigger();
    QCOMPARE(&windows::frmAbout(), first);
    QVERIFY(first->isVisible());

    windows::Form3().close();
    betweenActions();
    QVERIFY(!set_->endRequested());
    QVERIFY(first->isVisible());
    click(first, "cmdOK");
    QTRY_VERIFY(!set_->aboutExists());
    QTRY_VERIFY(set_->endRequested());
}

QTEST_MAIN(TestWindowSet)
#include "tst_windowset.moc"
