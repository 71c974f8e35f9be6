// What a screen reader and a keyboard-only operator get from the three main screens.
#include "forms/accessibility.h"
#include "forms/look.h"
#include "forms/picturebox.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/scripted.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using novantara::Form1;
using novantara::Form2;
using novantara::Form3;
using novantara::forms::PictureBox;
using novantara::testing::ScriptedGeneratore;

namespace {

// One accessibility event as the bridge would have been handed it.
struct Sent
{
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QObject *object;
};

QList<Sent> &sent()
{
    static QList<Sent> events;
    return events;
}

void capture(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    sent().append({event->type(), iface ? iface->role() : QAccessible::NoRole,
                   iface ? iface->text(QAccessible::Name) : QString(), event->object()});
}

// The sentences of the notifications that appeared.
QStringList notices()
{
    QStringList out;
    for (const Sent &s : sent())
        if (s.type == QAccessible::ObjectShow && s.role == QAccessible::Notification)
            out << s.name;
    return out;
}

// Speakable events about objects inside `window`.
int speakableAbout(const QWidget *window)
{
    int count = 0;
    for (const Sent &s : sent()) {
        const auto *w = qobject_cast<const QWidget *>(s.object);
        const bool speakable =
            s.type == QAccessible::NameChanged || s.type == QAccessible::ValueChanged ||
            s.type == QAccessible::TextUpdated || s.type == QAccessible::TextInserted ||
            s.type == QAccessible::TextRemoved;
        if (speakable && w && w->window() == window)
            ++count;
    }
    return count;
}

QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

struct Windows
{
    explicit Windows(std::initializer_list<int> candidates)
        : form(std::make_unique<novantara::engine::Partita>(
              std::make_unique<ScriptedGeneratore>(candidates)))
    {
        // The window set's wiring, in small.
        QObject::connect(&form, &Form1::boardCell, &board, &Form2::setCell);
        QObject::connect(&form, &Form1::sequenceCell, &sequence, &Form3::setCell);
    }
    void show()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    QString name(const char *control) const
    {
        return accessibleName(form.control<QWidget>(control));
    }

    Form1 form;
    Form2 board;
    Form3 sequence;
};

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        novantara::forms::applyLook(*qApp);
        // Events reach our capture only through the filter, as they reach the bridge.
        QAccessible::installUpdateHandler(&capture);
        novantara::forms::quietHiddenWindows();
        // Qt sends events only once the accessibility bus has answered.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }
    void init() { sent().clear(); }

    void controlsHaveItalianNames();
    void pictureNamesFollowTheDraw_data();
    void pictureNamesFollowTheDraw();
    void everyDrawIsAnnounced();
    void hiddenWindowsStaySilent();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void menuKeys_data();
    void menuKeys();
};

void TestAccess::controlsHaveItalianNames()
{
    // Read-outs carry their captions, the captions are tied to them, and every cell says
    // which number or draw it stands for.
    Windows s({});
    QCOMPARE(s.name("Text1"), QStringLiteral("Ultimo Estratto"));
    QCOMPARE(s.name("Text2"), QStringLiteral("Tot. Num. Estratti"));
    QCOMPARE(s.name("Text3"), QStringLiteral("Penultimo Estratto"));
    QCOMPARE(s.form.control<QLabel>("Label1")->buddy(), s.form.control<QWidget>("Text1"));
    QCOMPARE(s.form.control<QLabel>("Label4")->buddy(), s.form.control<QWidget>("Text2"));
    QCOMPARE(s.form.control<QLabel>("Label5")->buddy(), s.form.control<QWidget>("Text3"));
    QCOMPARE(s.name("Command1"), QStringLiteral("Estrai il numero"));
    QCOMPARE(s.name("Picture1"), QStringLiteral("Decine, vuoto"));
    QCOMPARE(s.name("Picture2"), QStringLiteral("Unità, vuoto"));

    QCOMPARE(accessibleName(s.board.cellEdit(1)), QStringLiteral("Tabellone, numero 1"));
    QCOMPARE(accessibleName(s.board.cellEdit(42)), QStringLiteral("Tabellone, numero 42"));
    QCOMPARE(accessibleName(s.sequence.cellEdit(5)), QStringLiteral("Sequenza, estrazione 5"));
    QCOMPARE(accessibleName(s.sequence.cellEdit(90)), QStringLiteral("Sequenza, estrazione 90"));
    // Names are for the reader only: what the operator sees is untouched.
    QCOMPARE(s.board.cell(42), QString());
    QCOMPARE(s.form.control<QLineEdit>("Text1")->text(), QStringLiteral(" "));
}

void TestAccess::pictureNamesFollowTheDraw_data()
{
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<bool>("newGame");
    QTest::addColumn<QString>("tens");
    QTest::addColumn<QString>("units");
    QTest::newRow("42") << QList<int>{42} << false << "Decine, 4"
                        << "Unità, 2";
    QTest::newRow("90") << QList<int>{90} << false << "Decine, 9"
                        << "Unità, 0";
    QTest::newRow("7 after 42 empties the tens") << QList<int>{42, 7} << false << "Decine, vuoto"
                                                 << "Unità, 7";
    QTest::newRow("new game") << QList<int>{42} << true << "Decine, vuoto"
                              << "Unità, vuoto";
}

void TestAccess::pictureNamesFollowTheDraw()
{
    // The digit boxes say which digit they show, or that they are empty.
    QFETCH(QList<int>, draws);
    QFETCH(bool, newGame);
    auto *generator = new ScriptedGeneratore({});
    for (int n : draws)
        generator->push(n);
    Form1 form(std::make_unique<novantara::engine::Partita>(
        std::unique_ptr<novantara::engine::Sorgente>(generator)));
    for (qsizetype i = 0; i < draws.size(); ++i)
        form.Command1_Click();
    if (newGame)
        form.Command4_Click();
    QTEST(accessibleName(form.control<PictureBox>("Picture1")), "tens");
    QTEST(accessibleName(form.control<PictureBox>("Picture2")), "units");
}

void TestAccess::everyDrawIsAnnounced()
{
    // Each draw, and a new game, appears as a notification with the sentence to speak; the
    // focus stays on "Estrai il numero".
    Windows s({42, 7, 90});
    s.show();
    auto *command1 = s.form.control<QPushButton>("Command1");
    QCOMPARE(QApplication::focusWidget(), command1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(command1, Qt::Key_Space);
    QTest::mouseClick(s.form.control<QPushButton>("Command4"), Qt::LeftButton);
    command1->setFocus();
    QTest::keyClick(command1, Qt::Key_Space);
    QTRY_COMPARE(
        notices(),
        QStringList({"Estratto il 42, totale 1", "Estratto il 7, totale 2",
                     "Estratto il 90, totale 3", "Nuova partita, nessun numero estratto",
                     "Estratto il " + s.form.control<QLineEdit>("Text1")->text() + ", totale 1"}));
    QCOMPARE(QApplication::focusWidget(), command1);
}

void TestAccess::hiddenWindowsStaySilent()
{
    // Writes to the hidden board and sequence send nothing a reader would speak; a draw on
    // a hidden draw screen announces nothing. Shown, the same writes do reach the reader.
    Windows s({42, 7});
    s.form.Command1_Click();
    QCOMPARE(s.board.cell(42), QStringLiteral("42"));
    QCOMPARE(speakableAbout(&s.board), 0);
    QCOMPARE(speakableAbout(&s.sequence), 0);
    QCOMPARE(speakableAbout(&s.form), 0);
    QCOMPARE(notices(), QStringList());

    s.board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.board));
    s.form.Command1_Click();
    QCOMPARE(s.board.cell(7), QStringLiteral("7"));
    QVERIFY(speakableAbout(&s.board) > 0);
    QCOMPARE(speakableAbout(&s.sequence), 0);
}

void TestAccess::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("drawn");
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers() << false << 1;
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << false << 1;
    QTest::newRow("held Return repeats nothing")
        << Qt::Key_Return << Qt::KeyboardModifiers() << true << 0;
    QTest::newRow("Ctrl+Return is not a press")
        << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 0;
}

void TestAccess::enterPressesTheFocusedButton()
{
    // Enter on a focused push button presses it, on each screen.
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, drawn);
    Windows s({});
    s.show();
    const auto press = [&](QWidget *w) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(w, &event);
    };
    press(s.form.control<QPushButton>("Command1"));
    QCOMPARE(s.form.partita().totale(), drawn);

    // The switching buttons too.
    QSignalSpy toBoard(&s.form, &Form1::switchRequested);
    QSignalSpy toDraw(&s.board, &Form2::switchRequested);
    press(s.form.control<QPushButton>("Command2"));
    press(s.board.control<QPushButton>("Command2"));
    QCOMPARE(toBoard.count(), drawn);
    QCOMPARE(toDraw.count(), drawn);
    if (drawn) {
        QCOMPARE(toBoard.first().first().value<novantara::Screen>(), novantara::Screen::Board);
        QCOMPARE(toDraw.first().first().value<novantara::Screen>(), novantara::Screen::Draw);
    }
}

void TestAccess::menuKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("leave");
    QTest::addColumn<int>("abouts");
    QTest::newRow("F10, Enter") << int(Qt::Key_F10) << int(Qt::Key_Return) << 1;
    QTest::newRow("F10, Esc") << int(Qt::Key_F10) << int(Qt::Key_Escape) << 0;
    QTest::newRow("F10, F10") << int(Qt::Key_F10) << int(Qt::Key_F10) << 0;
    QTest::newRow("Alt, Enter") << int(Qt::Key_Alt) << int(Qt::Key_Return) << 1;
}

void TestAccess::menuKeys()
{
    // F10 and Alt alone highlight "Info" in the menu bar without running it, on every screen
    // and from whatever control has the focus; Enter runs it once, Esc or F10 again leave it,
    // and the focus goes back where it was.
    QFETCH(int, key);
    QFETCH(int, leave);
    QFETCH(int, abouts);
    const auto press = [](QWidget *w, int k) { QTest::keyClick(w, Qt::Key(k)); };
    Windows s({});
    const std::pair<novantara::forms::MainForm *, QList<QWidget *>> starts[] = {
        {&s.form, {s.form.control<QLineEdit>("Text1"), s.form.control<QPushButton>("Command1")}},
        {&s.board, {s.board.cellEdit(12)}},
        {&s.sequence, {s.sequence.cellEdit(12)}},
    };
    for (const auto &[form, controls] : starts) {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QSignalSpy about(form, &novantara::forms::MainForm::aboutRequested);
        for (QWidget *control : controls) {
            about.clear();
            control->setFocus();
            press(control, key);
            QMenuBar *bar = form->menuBar();
            QVERIFY2(bar->hasFocus(), qPrintable(control->objectName()));
            QCOMPARE(bar->activeAction(), form->infoAction());
            QCOMPARE(about.count(), 0);
            press(bar, leave);
            QCOMPARE(about.count(), abouts);
            QVERIFY(!bar->activeAction());
            QCOMPARE(QApplication::focusWidget(), control);
        }
        form->hide();
    }
}

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
