// A random operator against a model of the program: long seeded sequences of what an operator
// can do on the real windows, each from start-up to an end or a cut-off, with everything that
// must hold checked after every action.
//
// The seed fixes the operator's actions and the numbers drawn, so a replay of a seed is the same
// run. A failure prints the seed of its sequence and the actions up to it.
//
//   NOVANTARA_MODEL_SEED=n       first sequence's seed (sequence i uses n + i)
//   NOVANTARA_MODEL_SEQUENCES=n  how many sequences
//   NOVANTARA_MODEL_ACTIONS=n    length of the long sequences, in actions

#include "app/windowset.h"
#include "forms/look.h"
#include "forms/picturebox.h"
#include "info/frmabout.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/digitpictures.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/scripted.h"
#include "support/windowtest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <set>

using novantara::DigitPictures;
using novantara::Screen;
using novantara::WindowSet;
using novantara::forms::PictureBox;
using novantara::testing::betweenActions;
using novantara::testing::ScriptedGeneratore;

namespace {

// Falls back when the variable is unset, empty or not a plain unsigned number. A zero is accepted
// as given, so zero sequences means that none are run.
quint64 setting(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// What the operator has done, and so what the windows must show.
struct Model
{
    // Runs move from Splash to Running, then to Ended. MainClosed is the detour taken when the
    // main window is closed while About is still open; closing About then ends the run.
    enum class Phase { Splash, Running, MainClosed, Ended };
    Phase phase = Phase::Splash;
    Screen current = Screen::Draw;
    bool about = false;
    bool boardMade = false;    // board screen made: by a draw, a new game or its first showing
    bool sequenceMade = false; // sequence screen made, the same way
    std::vector<int> order;    // the draws of this game
    int shown = 0;             // number in the pictures, 0 for none
    // A single blank is what the boxes hold at start-up. A new game sets them to empty instead,
    // and check tells the two apart.
    QString text1 = " ", text2 = " ", text3 = " ";
    std::map<int, QString> board; // cells written since the game began, by draw or by hand
    std::map<int, QString> sequence;
};

// A cell without an entry is expected to be empty, so the maps need only hold what was written.
QString cellText(const std::map<int, QString> &cells, int n)
{
    const auto it = cells.find(n);
    return it == cells.end() ? QString() : it->second;
}

// The three screens share only their widget base here; check asks exists() before it calls this
// for a screen.
QWidget &window(WindowSet &set, Screen which)
{
    switch (which) {
    case Screen::Draw:
        return set.form1();
    case Screen::Board:
        return set.form2();
    case Screen::Sequence:
        return set.form3();
    }
    Q_UNREACHABLE();
}

const char *name(Screen which)
{
    return which == Screen::Draw ? "Form1" : which == Screen::Board ? "Form2" : "Form3";
}

// Plays one sequence and keeps the model beside it: each action method works the real window, then
// makes the same change in model_, and check compares the two. The model and trace are not reset,
// so each sequence needs its own Operator. The digit images are held by reference and must outlive
// it.
class Operator
{
public:
    Operator(quint64 seed, const std::array<QImage, 10> &digits)
        : random_(seed), seed_(seed), digits_(digits)
    {}

    // Plays one run of the program, from start-up to its end or a cut-off: mostly a few
    // actions, and now and then a caller who mostly draws, long enough to fill a game and
    // press on. Empty when everything held, else what broke.
    QString play(int longest, int *filled)
    {
        // About one run in 40 is a long one. The rolls are part of the replay: adding, dropping or
        // reordering a roll changes what every existing seed does.
        caller_ = roll(40) == 0;
        const int actions = caller_ ? longest : 1 + roll(16);
        // The program's windows for this run, gone with it; the draws follow the seed too, so
        // a replay of the seed is the same run.
        WindowSet set(ScriptedGeneratore::seeded(seed_));
        // Points at a local of this method, so the action methods and check can be used only while
        // play is running.
        set_ = &set;
        set.start();
        betweenActions();
        // Checks the start-up state before anything has been done, which is the splash alone.
        if (QString broken = check(); !broken.isEmpty())
            return broken;
        for (int i = 0; i < actions && model_.phase != Model::Phase::Ended; ++i) {
            act();
            betweenActions();
            if (QString broken = check(); !broken.isEmpty())
                return broken;
            // Counts a game once, on the action that brings it to 90. Later presses on a full game
            // find full_ already set, and a new game clears it. The test must therefore come
            // before full_ is updated.
            if (model_.order.size() == 90 && !full_)
                ++*filled;
            full_ = model_.order.size() == 90;
        }
        return {};
    }

    const QStringList &trace() const { return trace_; }

private:
    // Gives 0 to below - 1, so below must be at least 1. The standard leaves the distribution's
    // method open, so another standard library may turn the same seed into other rolls.
    int roll(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    void click(QWidget &on, const char *button) { novantara::testing::clickButton(on, button); }

    void act()
    {
        switch (model_.phase) {
        case Model::Phase::Splash:
            return splash();
        // About is the only window left in this phase, so closing it is the one thing an operator
        // can do.
        case Model::Phase::MainClosed:
            return closeAbout();
        case Model::Phase::Running:
            break;
        case Model::Phase::Ended:
            return;
        }
        // The roll is made only while About is open, because && stops at the first false operand.
        if (model_.about && roll(8) == 0)
            return closeAbout();
        // On the draw screen a caller draws nine times out of ten. The remaining tenth falls
        // through to the ordinary odds, so even long runs visit the other screens.
        if (caller_ && model_.current == Screen::Draw && roll(10) != 0)
            return draw();
        // One roll covers all the choices as ranges. On the draw screen 0 to 3 is Info, 4 the
        // close box, 5 to 59 a draw, 60 to 62 a new game, 63 Esci, 64 to 81 the board and 82 to 99
        // the sequence: 55 draws in 100 against a single Esci.
        const int pick = roll(100);
        if (pick < 4)
            return info();
        if (pick < 5)
            return closeBox();
        switch (model_.current) {
        case Screen::Draw:
            if (pick < 60)
                return draw();
            if (pick < 63)
                return newGame();
            if (pick < 64)
                return esci();
            // The same button name leads to different screens depending on the window it is on, so
            // target and name must be chosen together.
            return switchTo(pick < 82 ? Screen::Board : Screen::Sequence,
                            pick < 82 ? "Command2" : "Command3");
        case Screen::Board:
            if (pick < 50)
                return type();
            return switchTo(pick < 75 ? Screen::Draw : Screen::Sequence,
                            pick < 75 ? "Command2" : "Command3");
        case Screen::Sequence:
            if (pick < 50)
                return type();
            return switchTo(pick < 75 ? Screen::Draw : Screen::Board,
                            pick < 75 ? "Command1" : "Command2");
        }
    }

    void splash()
    {
        // Keys that type a character dismiss it; Shift, arrows and function keys do not.
        struct Key
        {
            Qt::Key key;
            bool types;
        };
        static constexpr Key kKeys[] = {{Qt::Key_Space, true},  {Qt::Key_A, true},
                                        {Qt::Key_7, true},      {Qt::Key_Return, true},
                                        {Qt::Key_Shift, false}, {Qt::Key_Left, false},
                                        {Qt::Key_F5, false}};
        // One time in six the splash is dismissed by mouse, with a click just inside the frame's
        // corner.
        if (roll(6) == 0) {
            trace_ << "click on the splash frame";
            auto *frame = set_->splash().findChild<QWidget *>(QStringLiteral("Frame1"));
            QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(3, 3));
            model_.phase = Model::Phase::Running;
            return;
        }
        const Key &key = kKeys[roll(std::size(kKeys))];
        trace_ << QStringLiteral("splash key %1").arg(QKeySequence(key.key).toString());
        QTest::keyClick(&set_->splash(), key.key);
        // After a key that types nothing the model stays in Splash, so check then requires the
        // splash to be visible still and the draw screen not yet made.
        if (key.types)
            model_.phase = Model::Phase::Running;
    }

    void draw()
    {
        const auto &partita = set_->form1().partita();
        // Must be read before the click: the 90th draw itself fills the game, and reading it
        // afterwards would take that draw for a press on a full one.
        const bool full = partita.piena();
        click(set_->form1(), "Command1");
        model_.boardMade = model_.sequenceMade = true;
        // The model is left as it was, so check demands that a press on a full game changes no
        // text, picture or cell.
        if (full) {
            trace_ << "draw on a full game";
            return;
        }
        // The program picks the number and the model adopts it. Its range and uniqueness are
        // tested in check, not here.
        const int n = partita.numero();
        trace_ << QStringLiteral("draw: %1").arg(n);
        model_.order.push_back(n); // checked against the game's own record below
        model_.shown = n;
        model_.text1 = QString::number(n);
        model_.text2 = QString::number(model_.order.size());
        // Text3 shows the number before the latest. After draws of 12 and 45 the boxes read 45, 2
        // and 12; on a game's first draw Text3 keeps what it held.
        if (model_.order.size() >= 2)
            model_.text3 = QString::number(model_.order[model_.order.size() - 2]);
        // The board is keyed by the number, the sequence by its position: 45 as second draw goes
        // to board cell 45 and sequence cell 2. Anything typed there earlier is overwritten.
        model_.board[n] = QString::number(n);
        model_.sequence[int(model_.order.size())] = QString::number(n);
    }

    void newGame()
    {
        trace_ << "Nuova Partita";
        click(set_->form1(), "Command4");
        // A new game makes both screens even if neither has been shown, and it clears typed cells
        // as well as drawn ones.
        model_.boardMade = model_.sequenceMade = true;
        model_.order.clear();
        model_.shown = 0;
        model_.text1 = model_.text2 = model_.text3 = QString();
        model_.board.clear();
        model_.sequence.clear();
    }

    void switchTo(Screen target, const char *button)
    {
        trace_ << QStringLiteral("%1 %2").arg(QLatin1String(name(model_.current)),
                                              QLatin1String(button));
        // The click must come before current changes, since the button sits on the screen being
        // left.
        click(window(*set_, model_.current), button);
        model_.boardMade = model_.boardMade || target == Screen::Board;
        model_.sequenceMade = model_.sequenceMade || target == Screen::Sequence;
        model_.current = target;
    }

    void info()
    {
        trace_ << QStringLiteral("%1 Info").arg(QLatin1String(name(model_.current)));
        // The cast is unchecked and relies on all three screens being MainForms.
        auto &form = static_cast<novantara::forms::MainForm &>(window(*set_, model_.current));
        form.infoAction()->trigger();
        // Info may be chosen while About is already open. The model does not change then, and the
        // count of window instances in check catches a second one.
        model_.about = true;
    }

    void closeAbout()
    {
        // Both ways of closing must leave the same state, so only the trace tells them apart.
        const bool ok = roll(2) == 0;
        trace_ << (ok ? "About OK" : "About close box");
        if (ok)
            click(set_->about(), "cmdOK");
        else
            set_->about().close();
        model_.about = false;
        if (model_.phase == Model::Phase::MainClosed)
            model_.phase = Model::Phase::Ended;
    }

    void closeBox()
    {
        trace_ << QStringLiteral("%1 close box").arg(QLatin1String(name(model_.current)));
        window(*set_, model_.current).close();
        // Closing the main window ends the program only if no About window is open; otherwise the
        // end waits for closeAbout.
        model_.phase = model_.about ? Model::Phase::MainClosed : Model::Phase::Ended;
    }

    void esci()
    {
        trace_ << "Esci";
        click(set_->form1(), "Command5");
        model_.phase = Model::Phase::Ended;
        // Unlike the close box, Esci ends the program even with About open, and takes that window
        // with it.
        model_.about = false;
    }

    void type()
    {
        // Called only from the board and sequence screens, so anything that is not the board is
        // the sequence.
        const bool onBoard = model_.current == Screen::Board;
        const int n = 1 + roll(90);
        static constexpr char kTyped[] = "0123456789 abcxyz";
        QString text;
        // The length, 1 to 3, is rolled once, in the loop's initialiser. sizeof counts the
        // terminating null, so one is taken off: 18 bytes give rolls of 0 to 16 over the 17
        // characters.
        for (int i = 0, length = 1 + roll(3); i < length; ++i)
            text += QLatin1Char(kTyped[roll(int(sizeof kTyped) - 1)]);
        trace_ << QStringLiteral("type \"%1\" into %2 cell %3")
                      .arg(text, QLatin1String(name(model_.current)))
                      .arg(n);
        QLineEdit *cell = onBoard ? set_->form2().cellEdit(n) : set_->form3().cellEdit(n);
        QTest::mouseClick(cell, Qt::LeftButton);
        // The click may put the cursor inside existing text. End moves it behind the last
        // character, so typing appends as the model assumes: "7a" typed into a cell reading "45"
        // gives "457a".
        QTest::keyClick(cell, Qt::Key_End);
        QTest::keyClicks(cell, text);
        auto &cells = onBoard ? model_.board : model_.sequence;
        cells[n] = cellText(cells, n) + text;
    }

    // Empty when the windows agree with the model, else the first disagreement.
    QString check() const
    {
        const Model &m = model_;
        // Compared both ways: ending too early is as wrong as not ending.
        if (set_->endRequested() != (m.phase == Model::Phase::Ended))
            return QStringLiteral("program end: %1").arg(set_->endRequested());
        // Nothing further is looked at once the program has ended, as the windows need not exist
        // any more.
        if (m.phase == Model::Phase::Ended)
            return set_->anyShowing() ? QStringLiteral("a window shows after the end") : "";

        if (m.phase == Model::Phase::Splash) {
            if (!set_->splashExists() || !set_->splash().isVisible())
                return QStringLiteral("splash not showing");
            if (set_->exists(Screen::Draw))
                return QStringLiteral("draw screen made before the splash went");
            return {};
        }
        if (set_->splashExists())
            return QStringLiteral("splash still there");
        // One instance of each window, never a second.
        std::map<QByteArray, int> instances;
        // Counts hidden top-level windows too, so a second instance is noticed even if it never
        // shows.
        for (const QWidget *w : QApplication::topLevelWidgets())
            ++instances[w->metaObject()->className()];
        for (const auto &[cls, count] : instances)
            if (count > 1)
                return QStringLiteral("%1 windows of %2").arg(count).arg(QLatin1String(cls));
        QStringList showing;
        for (Screen which : {Screen::Draw, Screen::Board, Screen::Sequence})
            if (set_->exists(which) && window(*set_, which).isVisible())
                showing << QLatin1String(name(which));
        // Exactly the current screen may be visible. Comparing whole lists catches both a missing
        // window and an extra one.
        const QStringList expected = m.phase == Model::Phase::MainClosed
                                         ? QStringList()
                                         : QStringList{QLatin1String(name(m.current))};
        if (showing != expected)
            return QStringLiteral("main windows showing: %1").arg(showing.join(','));
        if (set_->aboutExists() != m.about || (m.about && !set_->about().isVisible()))
            return QStringLiteral("About window: %1").arg(set_->aboutExists());
        // Also fails if a screen is made too early: until a draw, a new game or a switch to it, it
        // must not exist.
        if (set_->exists(Screen::Board) != m.boardMade ||
            set_->exists(Screen::Sequence) != m.sequenceMade)
            return QStringLiteral("board and sequence made: %1, %2")
                .arg(set_->exists(Screen::Board))
                .arg(set_->exists(Screen::Sequence));

        // The game: usciti marks exactly sequenza(1..totale), all different, in draw order.
        const auto &partita = set_->form1().partita();
        if (partita.totale() != int(m.order.size()))
            return QStringLiteral("totale %1").arg(partita.totale());
        std::set<int> out;
        for (int k = 1; k <= partita.totale(); ++k) {
            const int n = partita.sequenza(k);
            // sequenza counts from 1 and the model's vector from 0, hence k - 1. The insert comes
            // last in the condition and reports false for a number already seen.
            if (n != m.order[std::size_t(k - 1)] || n < 1 || n > 90 || !out.insert(n).second)
                return QStringLiteral("sequenza(%1) = %2").arg(k).arg(n);
        }
        // Tests all 90 numbers, so a number marked without having been drawn fails just as a drawn
        // one left unmarked does.
        for (int n = 1; n <= 90; ++n)
            if ((partita.usciti(n) != 0) != (out.count(n) == 1))
                return QStringLiteral("usciti(%1) = %2").arg(n).arg(partita.usciti(n));

        const auto &form = set_->form1();
        const std::array<QString, 3> texts = {m.text1, m.text2, m.text3};
        for (int i = 0; i < 3; ++i) {
            const QString actual =
                form.control<QLineEdit>(QStringLiteral("Text%1").arg(i + 1).toUtf8())->text();
            if (actual != texts[std::size_t(i)])
                return QStringLiteral("Text%1 reads \"%2\"").arg(i + 1).arg(actual);
        }
        const auto *tens = form.control<PictureBox>("Picture1");
        const auto *units = form.control<PictureBox>("Picture2");
        // The tens picture stays empty below 10: 7 shows only a units digit, 45 shows 4 and 5, and
        // 90 shows 9 and 0. With 0, no number, both must be empty.
        const bool tensRight = m.shown >= 10 ? tens->picture() == digits_[std::size_t(m.shown / 10)]
                                             : !tens->hasPicture();
        const bool unitsRight = m.shown > 0 ? units->picture() == digits_[std::size_t(m.shown % 10)]
                                            : !units->hasPicture();
        if (!tensRight || !unitsRight)
            return QStringLiteral("pictures do not show %1").arg(m.shown);

        for (int n = 1; n <= 90; ++n) {
            // A screen not yet made is skipped here; its absence was already confirmed above.
            if (m.boardMade && set_->form2().cell(n) != cellText(m.board, n))
                return QStringLiteral("board cell %1 reads \"%2\"")
                    .arg(n)
                    .arg(set_->form2().cell(n));
            if (m.sequenceMade && set_->form3().cell(n) != cellText(m.sequence, n))
                return QStringLiteral("sequence cell %1 reads \"%2\"")
                    .arg(n)
                    .arg(set_->form3().cell(n));
        }
        return {};
    }

    std::mt19937_64 random_;
    quint64 seed_;
    // Set and used only within play, and not owned.
    WindowSet *set_ = nullptr;
    bool caller_ = false;
    bool full_ = false;
    const std::array<QImage, 10> &digits_;
    Model model_;
    // One entry per action. It outlives the run, so the caller can print it and count the actions.
    QStringList trace_;
};

} // namespace

class TestOperatorModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomOperatorKeepsEverythingTrue();

private:
    // Read once in initTestCase and lent to every Operator as the expected pictures.
    std::array<QImage, 10> digits_;
};

namespace {
// The offscreen platform says so on every switch; everything else goes through to QtTest.
QtMessageHandler testMessages = nullptr;
// Forwards through testMessages, so that must hold the earlier handler whenever messages arrive.
void quietRaise(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text != QLatin1String("This plugin does not support raise()"))
        testMessages(type, context, text);
}
} // namespace

void TestOperatorModel::initTestCase()
{
    // Installing a handler returns the one it replaces, here QtTest's, which keeps receiving all
    // the other messages.
    testMessages = qInstallMessageHandler(quietRaise);
    novantara::forms::applyLook(*qApp);
    for (int digit = 0; digit <= 9; ++digit) {
        QString reason;
        digits_[std::size_t(digit)] =
            DigitPictures::read(DigitPictures::relativePath(digit), &reason);
        // A failure in initTestCase makes Qt Test skip the test functions, so no sequence runs
        // with a digit picture missing.
        QVERIFY2(!digits_[std::size_t(digit)].isNull(), qPrintable(reason));
    }
}

void TestOperatorModel::randomOperatorKeepsEverythingTrue()
{
    const quint64 seed = setting("NOVANTARA_MODEL_SEED", 20031);
    const quint64 sequences = setting("NOVANTARA_MODEL_SEQUENCES", 2000);
    // Affects only the long runs. Such a run is cut off at the same action only if this value is
    // the same.
    const int longest = int(setting("NOVANTARA_MODEL_ACTIONS", 200));
    quint64 actions = 0;
    int filled = 0; // games played to all 90 numbers
    for (quint64 i = 0; i < sequences; ++i) {
        // Consecutive seeds make each sequence independent of those before it, so a failing one
        // can be replayed alone from its own seed.
        Operator op(seed + i, digits_);
        const QString broken = op.play(longest, &filled);
        actions += quint64(op.trace().size());
        if (!broken.isEmpty()) {
            // Printed before QFAIL, because that macro returns from the test: the first broken
            // sequence is also the last one played.
            std::fprintf(stderr,
                         "operator model: sequence with seed %llu broke after %lld actions: %s\n"
                         "replay: NOVANTARA_MODEL_SEED=%llu NOVANTARA_MODEL_SEQUENCES=1\n"
                         "actions:\n  %s\n",
                         static_cast<unsigned long long>(seed + i),
                         static_cast<long long>(op.trace().size()), qPrintable(broken),
                         static_cast<unsigned long long>(seed + i),
                         qPrintable(op.trace().join(QStringLiteral("\n  "))));
            QFAIL(qPrintable(broken));
        }
    }
    // Reports how many games reached 90, which shows whether the run exercised full games at all.
    qInfo("operator model: %llu sequences, %llu actions, %d full games, from seed %llu",
          static_cast<unsigned long long>(sequences), static_cast<unsigned long long>(actions),
          filled, static_cast<unsigned long long>(seed));
}

QTEST_MAIN(TestOperatorModel)
#include "tst_operator_model.moc"
