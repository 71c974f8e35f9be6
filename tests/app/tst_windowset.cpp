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
#include <functional>
#include <set>

using novantara::Screen;
using novantara::WindowSet;
using novantara::testing::betweenActions;

namespace {

void click(QWidget *window, const char *name)
{
    novantara::testing::clickButton(*window, name);
}

void draw(WindowSet &set)
{
    click(&set.form1(), "Command1");
}

QStringList showingMain(WindowSet &set)
{
    QStringList names;
    if (set.exists(Screen::Draw) && set.form1().isVisible())
        names << "Form1";
    if (set.exists(Screen::Board) && set.form2().isVisible())
        names << "Form2";
    if (set.exists(Screen::Sequence) && set.form3().isVisible())
        names << "Form3";
    return names;
}

// Whether a condition held when the watched window was first painted.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget &window, std::function<bool()> condition) : condition_(std::move(condition))
    {
        window.installEventFilter(this);
    }
    bool painted() const { return painted_; }
    bool heldAtFirstPaint() const { return held_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            held_ = condition_();
        }
        return false;
    }

private:
    std::function<bool()> condition_;
    bool painted_ = false;
    bool held_ = false;
};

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
    void switchMakesNoWindowToHide();
    void fullGameFillsBothGrids();
    void newGameEmptiesAllCellsAndRestarts();
    void switchingKeepsEverything_data();
    void switchingKeepsEverything();
    void movedWindowComesBackWhereItWas();
    void closeBoxEndsTheProgram_data();
    void closeBoxEndsTheProgram();
    void esciEndsAtOnceWithEveryWindow();
    void aboutIsOneWindowAndKeepsTheProgramAlive();
    void minimisedAboutComesBack();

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
    QVERIFY(set_->splashExists() && set_->splash().isVisible());
    QVERIFY(!set_->exists(Screen::Draw) && !set_->exists(Screen::Board));

    const QPointer<novantara::FrmSplash> splash = &set_->splash();
    QTest::keyClick(splash, Qt::Key_Space);
    // Hidden at once, and destroyed only once the draw screen has been painted.
    QVERIFY(splash && !splash->isVisible());
    QVERIFY(set_->exists(Screen::Draw) && set_->form1().isVisible());
    PaintWatch watch(set_->form1(), [&] { return !splash.isNull(); });
    betweenActions();
    QVERIFY(!set_->splashExists());
    QVERIFY(!set_->endRequested());
    QCOMPARE(showingMain(*set_), QStringList{"Form1"});
    QVERIFY(QTest::qWaitForWindowExposed(&set_->form1()));
    QTRY_VERIFY(splash.isNull());
    QVERIFY2(watch.painted(), "the draw screen was never painted");
    QVERIFY2(watch.heldAtFirstPaint(), "the splash was destroyed before the draw screen painted");
    QCOMPARE(set_->form1().control<QLineEdit>("Text2")->text(), QStringLiteral(" "));
}

void TestWindowSet::drawsReachWindowsNeverOpened()
{
    // Draws made before the board or the sequence screen ever showed are all there.
    QVERIFY(!set_->exists(Screen::Board) && !set_->exists(Screen::Sequence));
    for (int i = 0; i < 5; ++i)
        draw(*set_);
    QVERIFY(set_->exists(Screen::Board) && set_->exists(Screen::Sequence));
    QVERIFY(!set_->form2().isVisible() && !set_->form3().isVisible());
    const auto &partita = set_->form1().partita();
    for (int k = 1; k <= 5; ++k) {
        const int n = partita.sequenza(k);
        QCOMPARE(set_->form3().cell(k), QString::number(n));
        QCOMPARE(set_->form2().cell(n), QString::number(n));
    }
    int filled = 0;
    for (int n = 1; n <= 90; ++n)
        filled += set_->form2().cell(n).isEmpty() ? 0 : 1;
    QCOMPARE(filled, 5);
    click(&set_->form1(), "Command2");
    QCOMPARE(showingMain(*set_), QStringList{"Form2"});
}

void TestWindowSet::switchMakesNoWindowToHide()
{
    // Before any draw, the board is made to be shown and the sequence screen not at all.
    click(&set_->form1(), "Command2");
    QCOMPARE(showingMain(*set_), QStringList{"Form2"});
    QVERIFY(!set_->exists(Screen::Sequence));
}

void TestWindowSet::fullGameFillsBothGrids()
{
    // After 90 draws the board reads 1..90 and the sequence holds each number once;
    // a 91st draw changes no cell.
    for (int i = 0; i < 90; ++i)
        draw(*set_);
    std::set<QString> sequence;
    for (int n = 1; n <= 90; ++n) {
        QCOMPARE(set_->form2().cell(n), QString::number(n));
        sequence.insert(set_->form3().cell(n));
    }
    QCOMPARE(sequence.size(), std::size_t(90));
    QVERIFY(!sequence.count(QString()));

    QStringList before;
    for (int n = 1; n <= 90; ++n)
        before << set_->form2().cell(n) << set_->form3().cell(n);
    draw(*set_);
    QStringList after;
    for (int n = 1; n <= 90; ++n)
        after << set_->form2().cell(n) << set_->form3().cell(n);
    QCOMPARE(after, before);
}

void TestWindowSet::newGameEmptiesAllCellsAndRestarts()
{
    // "Nuova Partita" mid-game empties every cell, typed text included; the next game's first
    // number goes to sequence cell 1.
    for (int i = 0; i < 12; ++i)
        draw(*set_);
    set_->form2().cellEdit(77)->setText(QStringLiteral("scritto"));
    set_->form3().cellEdit(50)->setText(QStringLiteral("a mano"));
    click(&set_->form1(), "Command4");
    for (int n = 1; n <= 90; ++n) {
        QCOMPARE(set_->form2().cell(n), QString());
        QCOMPARE(set_->form3().cell(n), QString());
    }
    draw(*set_);
    const int first = set_->form1().partita().numero();
    QCOMPARE(set_->form3().cell(1), QString::number(first));
    QCOMPARE(set_->form2().cell(first), QString::number(first));
    QCOMPARE(set_->form3().cell(2), QString());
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
        draw(*set_);
    const auto snapshot = [this] {
        QStringList s;
        for (const char *name : {"Text1", "Text2", "Text3"})
            s << set_->form1().control<QLineEdit>(name)->text();
        for (int n = 1; n <= 90; ++n)
            s << set_->form2().cell(n) << set_->form3().cell(n);
        return s;
    };
    const QStringList before = snapshot();
    for (const QString &step : route) {
        const int window = step.section(':', 0, 0).toInt();
        const QByteArray button = step.section(':', 1).toUtf8();
        QWidget *from = window == 1   ? static_cast<QWidget *>(&set_->form1())
                        : window == 2 ? static_cast<QWidget *>(&set_->form2())
                                      : static_cast<QWidget *>(&set_->form3());
        QVERIFY(from->isVisible());
        click(from, button.constData());
        betweenActions();
        QCOMPARE(showingMain(*set_).size(), 1);
        QVERIFY(!set_->endRequested());
    }
    QCOMPARE(showingMain(*set_), QStringList{lands});
    QCOMPARE(snapshot(), before);
    QCOMPARE(set_->form1().partita().totale(), 7);
    draw(*set_);
    QCOMPARE(set_->form1().partita().totale(), 8);
    QCOMPARE(set_->form3().cell(8), QString::number(set_->form1().partita().numero()));
}

void TestWindowSet::movedWindowComesBackWhereItWas()
{
    // A window moved by the operator reappears at that place; the others stay put.
    QWidget &form1 = set_->form1();
    const QPoint moved = form1.pos() + QPoint(37, 21);
    form1.move(moved);
    set_->switchTo(Screen::Board);
    const QPoint board = set_->form2().pos();
    set_->switchTo(Screen::Draw);
    betweenActions();
    QCOMPARE(form1.pos(), moved);
    set_->switchTo(Screen::Board);
    QCOMPARE(set_->form2().pos(), board);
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
        draw(*set_);
    const Screen target = static_cast<Screen>(showing);
    set_->switchTo(target);
    betweenActions();
    QVERIFY(!set_->endRequested());
    QWidget *window = target == Screen::Draw    ? static_cast<QWidget *>(&set_->form1())
                      : target == Screen::Board ? static_cast<QWidget *>(&set_->form2())
                                                : static_cast<QWidget *>(&set_->form3());
    window->close();
    QVERIFY(!set_->endRequested()); // decided once the close has been handled
    QTRY_VERIFY(set_->endRequested());
}

void TestWindowSet::esciEndsAtOnceWithEveryWindow()
{
    // "Esci" ends the program at once and closes every window, the About window included.
    draw(*set_);
    set_->form1().infoAction()->trigger();
    QVERIFY(set_->about().isVisible());
    click(&set_->form1(), "Command5");
    QVERIFY(set_->endRequested());
    QVERIFY(!set_->anyShowing());
}

void TestWindowSet::aboutIsOneWindowAndKeepsTheProgramAlive()
{
    // "Info" twice gives one About window; it survives switches and, alone, keeps the
    // program running until it is closed too.
    set_->form1().infoAction()->trigger();
    novantara::FrmAbout *first = &set_->about();
    set_->switchTo(Screen::Sequence);
    set_->form3().infoAction()->trigger();
    QCOMPARE(&set_->about(), first);
    QVERIFY(first->isVisible());

    set_->form3().close();
    betweenActions();
    QVERIFY(!set_->endRequested());
    QVERIFY(first->isVisible());
    click(first, "cmdOK");
    QTRY_VERIFY(!set_->aboutExists());
    QTRY_VERIFY(set_->endRequested());
}

void TestWindowSet::minimisedAboutComesBack()
{
    // "Info" brings a minimised About window back, normal and active; left alone minimised
    // when the last main window closes, it comes back on screen and keeps the program alive.
    set_->form1().infoAction()->trigger();
    novantara::FrmAbout &about = set_->about();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    about.showMinimized();
    QTRY_VERIFY(about.isMinimized());
    set_->form1().infoAction()->trigger();
    QVERIFY(!about.isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), &about);

    about.showMinimized();
    QTRY_VERIFY(about.isMinimized());
    set_->form1().close();
    betweenActions();
    QVERIFY(!set_->endRequested());
    QVERIFY(about.isVisible());
    QVERIFY(!about.isMinimized());
    click(&about, "cmdOK");
    QTRY_VERIFY(set_->endRequested());
}

QTEST_MAIN(TestWindowSet)
#include "tst_windowset.moc"
