#include "app/windows.h"

#include "info/frmabout.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace novantara::windows {

namespace {

struct State
{
    QPointer<novantara::Form1> form1;
    QPointer<novantara::Form2> form2;
    QPointer<novantara::Form3> form3;
    QPointer<novantara::FrmAbout> about;
    QPointer<novantara::FrmSplash> splash;
    bool ending = false;
    bool checkPending = false;
    unsigned generation = 0; // a check queued before destroyAll() must not act after it
};

State &state()
{
    static State s;
    return s;
}

// Runs once the event being handled is done, so that a switch or the splash's dismissal,
// which hide one window before showing the next, never ends the program midway.
void checkEnd(unsigned generation)
{
    State &s = state();
    if (generation != s.generation)
        return;
    s.checkPending = false;
    if (!s.ending && !anyShowing())
        endProgram();
}

void scheduleEndCheck()
{
    State &s = state();
    if (s.checkPending || s.ending)
        return;
    s.checkPending = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [generation = s.generation] { checkEnd(generation); },
        Qt::QueuedConnection);
}

class EndWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A close that goes through hides the window; one that is refused changes nothing.
        if (event->type() == QEvent::Hide)
            scheduleEndCheck();
        return QObject::eventFilter(watched, event);
    }
};

template <class W> void watch(W *window)
{
    window->installEventFilter(new EndWatch(window));
    QObject::connect(window, &QObject::destroyed, [] { scheduleEndCheck(); });
}

void connectGrid(GridForm *form)
{
    QObject::connect(form, &GridForm::switchToDraw, form, [] { switchTo(Main::Draw); });
    QObject::connect(form, &GridForm::switchToBoard, form, [] { switchTo(Main::Board); });
    QObject::connect(form, &GridForm::switchToSequence, form, [] { switchTo(Main::Sequence); });
    QObject::connect(form, &GridForm::aboutRequested, form, &showAbout);
}

bool showing(const QWidget *w)
{
    return w && w->isVisible();
}

// Shown, in front and active, as a window the operator asked for.
void present(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

// The one instance behind an accessor: made on first use, hidden, wired by `wire`.
template <class W, class Wire> W &instance(QPointer<W> &slot, Wire wire)
{
    if (!slot) {
        auto *window = new W();
        // The program's own end rule decides; Qt's last-window rule stays out of it.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        slot = window;
        wire(window);
        watch(window);
    }
    return *slot;
}

novantara::Form1 &Form1()
{
    return instance(state().form1, [](novantara::Form1 *form) {
        // The number goes to the cells while the draw command runs, in its order of steps.
        QObject::connect(form, &Form1::boardCell, form,
                         [](int n, const QString &text) { Form2().setCell(n, text); });
        QObject::connect(form, &Form1::sequenceCell, form,
                         [](int k, const QString &text) { Form3().setCell(k, text); });
        QObject::connect(form, &Form1::switchToBoard, form, [] { switchTo(Main::Board); });
        QObject::connect(form, &Form1::switchToSequence, form, [] { switchTo(Main::Sequence); });
        QObject::connect(form, &Form1::aboutRequested, form, &showAbout);
        QObject::connect(form, &Form1::exitRequested, form, &endProgram);
    });
}

novantara::Form2 &Form2()
{
    return instance(state().form2, &connectGrid);
}

novantara::Form3 &Form3()
{
    return instance(state().form3, &connectGrid);
}

novantara::FrmAbout &frmAbout()
{
    return instance(state().about, [](novantara::FrmAbout *) {});
}

novantara::FrmSplash &frmSplash()
{
    return instance(state().splash, [](novantara::FrmSplash *splash) {
        QObject::connect(splash, &FrmSplash::dismissed, splash, &dismissSplash);
    });
}

void switchTo(Main target)
{
    if (target != Main::Draw)
        Form1().hide();
    if (target != Main::Board)
        Form2().hide();
    if (target != Main::Sequence)
        Form3().hide();
    switch (target) {
    case Main::Draw:
        present(Form1());
        break;
    case Main::Board:
        present(Form2());
        break;
    case Main::Sequence:
        present(Form3());
        break;
    }
}

void showAbout()
{
    present(frmAbout());
}

void dismissSplash()
{
    State &s = state();
    if (s.splash) {
        FrmSplash *splash = s.splash;
        s.splash = nullptr;
        splash->hide();
        splash->deleteLater();
    }
    present(Form1());
}

void start()
{
    present(frmSplash());
}

void endProgram()
{
    State &s = state();
    s.ending = true;
    for (QWidget *w :
         std::initializer_list<QWidget *>{s.about, s.splash, s.form1, s.form2, s.form3})
        if (w)
            w->hide();
    QCoreApplication::exit(0);
}

bool endRequested()
{
    return state().ending;
}

bool exists(Main window)
{
    const State &s = state();
    switch (window) {
    case Main::Draw:
        return !s.form1.isNull();
    case Main::Board:
        return !s.form2.isNull();
    case Main::Sequence:
        return !s.form3.isNull();
    }
    return false;
}

bool aboutExists()
{
    return !state().about.isNull();
}
bool splashExists()
{
    return !state().splash.isNull();
}

bool anyShowing()
{
    const State &s = state();
    return showing(s.form1) || showing(s.form2) || showing(s.form3) || showing(s.about) ||
           showing(s.splash);
}

void destroyAll()
{
    State &s = state();
    s.ending = true; // no end checks while tearing down
    delete s.about.data();
    delete s.splash.data();
    delete s.form1.data();
    delete s.form2.data();
    delete s.form3.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const unsigned next = s.generation + 1;
    s = State{};
    s.generation = next;
}

} // namespace novantara::windows
