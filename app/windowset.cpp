#include "app/windowset.h"

#include "app/firstpaint.h"

#include "engine/partita.h"
#include "engine/sorgente.h"
#include "info/frmabout.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace novantara {

namespace {

bool showing(const QWidget *w)
{
    return w && w->isVisible();
}

// Shown, in front and active, as a window the operator asked for.
void present(QWidget &window)
{
    // A minimised window comes back as it was before; a maximised one stays maximised.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

WindowSet::WindowSet(QObject *parent) : WindowSet(nullptr, parent) {}

WindowSet::WindowSet(std::unique_ptr<engine::Sorgente> source, QObject *parent)
    : QObject(parent), source_(std::move(source))
{}

WindowSet::~WindowSet()
{
    ending_ = true; // no end checks while tearing down
    for (QWidget *w : windows())
        delete w;
}

// The one instance behind an accessor: made by `make` on first use, hidden, wired by `wire`.
template <class W, class Make, class Wire>
W &WindowSet::instance(QPointer<W> &slot, Make make, Wire wire)
{
    if (!slot) {
        W *window = make();
        // The program's own end rule decides; Qt's last-window rule stays out of it.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        slot = window;
        wire(window);
        watch(window);
    }
    return *slot;
}

novantara::Form1 &WindowSet::form1()
{
    const auto make = [this] {
        if (!source_)
            return new novantara::Form1();
        return new novantara::Form1(std::make_unique<engine::Partita>(std::move(source_)));
    };
    return instance(form1_, make, [this](novantara::Form1 *form) {
        // The number goes to the cells while the draw command runs, in its order of steps.
        connect(form, &Form1::boardCell, this,
                [this](int n, const QString &text) { form2().setCell(n, text); });
        connect(form, &Form1::sequenceCell, this,
                [this](int k, const QString &text) { form3().setCell(k, text); });
        connect(form, &Form1::exitRequested, this, &WindowSet::endProgram);
        wireRequests(form);
    });
}

novantara::Form2 &WindowSet::form2()
{
    return instance(
        form2_, [] { return new novantara::Form2(); },
        [this](forms::MainForm *form) { wireRequests(form); });
}

novantara::Form3 &WindowSet::form3()
{
    return instance(
        form3_, [] { return new novantara::Form3(); },
        [this](forms::MainForm *form) { wireRequests(form); });
}

// Every main window asks this set for its switches and for the About window.
void WindowSet::wireRequests(forms::MainForm *form)
{
    connect(form, &forms::MainForm::switchRequested, this, &WindowSet::switchTo);
    connect(form, &forms::MainForm::aboutRequested, this, &WindowSet::showAbout);
}

FrmAbout &WindowSet::about()
{
    return instance(
        about_, [] { return new FrmAbout(); }, [](FrmAbout *) {});
}

FrmSplash &WindowSet::splash()
{
    return instance(
        splash_, [] { return new FrmSplash(); },
        [this](FrmSplash *splash) {
            connect(splash, &FrmSplash::dismissed, this, &WindowSet::dismissSplash);
        });
}

void WindowSet::watch(QWidget *window)
{
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &WindowSet::scheduleEndCheck);
}

bool WindowSet::eventFilter(QObject *watched, QEvent *event)
{
    // A close that goes through hides the window; one that is refused changes nothing.
    if (event->type() == QEvent::Hide)
        scheduleEndCheck();
    return QObject::eventFilter(watched, event);
}

// The check runs once the event being handled is done, so that a switch or the splash's
// dismissal, which hide one window before showing the next, never ends the program midway.
// Queued on this set, it is dropped with it.
void WindowSet::scheduleEndCheck()
{
    if (checkPending_ || ending_)
        return;
    checkPending_ = true;
    QMetaObject::invokeMethod(this, &WindowSet::checkEnd, Qt::QueuedConnection);
}

void WindowSet::checkEnd()
{
    checkPending_ = false;
    if (ending_)
        return;
    if (!anyShowing()) {
        endProgram();
        return;
    }
    // Left alone minimised, the About window, which has no task-bar button, would keep an
    // invisible program running: it comes back on screen instead.
    if (about_ && about_->isMinimized() && !anyShowingBut(about_))
        present(*about_);
}

void WindowSet::switchTo(Screen target)
{
    // Only a window that exists can be showing: none is made just to be hidden.
    for (const Screen other : {Screen::Draw, Screen::Board, Screen::Sequence})
        if (QWidget *window = existing(other); other != target && window)
            window->hide();
    switch (target) {
    case Screen::Draw:
        present(form1());
        break;
    case Screen::Board:
        present(form2());
        break;
    case Screen::Sequence:
        present(form3());
        break;
    }
}

void WindowSet::showAbout()
{
    present(about());
}

void WindowSet::dismissSplash()
{
    if (splash_) {
        leaving_ = splash_.data();
        splash_ = nullptr;
        leaving_->hide();
    }
    present(form1());
    // The design destroys the splash and then shows the draw screen. Torn down first, it kept
    // the draw screen from the operator 1.5 to 2 ms longer (12.5 ms instead of 10.6,
    // bench_startup); hidden, it shows nothing and takes no input until it goes, once that
    // screen is painted.
    if (leaving_)
        app::afterFirstPaint(*form1_, [this] { delete leaving_.data(); });
}

void WindowSet::start()
{
    present(splash());
}

void WindowSet::endProgram()
{
    ending_ = true;
    for (QWidget *w : windows())
        if (w)
            w->hide();
    QCoreApplication::exit(0);
}

std::array<QWidget *, 6> WindowSet::windows() const
{
    return {leaving_, about_, splash_, form1_, form2_, form3_};
}

QWidget *WindowSet::existing(Screen window) const
{
    switch (window) {
    case Screen::Draw:
        return form1_;
    case Screen::Board:
        return form2_;
    case Screen::Sequence:
        return form3_;
    }
    return nullptr;
}

bool WindowSet::exists(Screen window) const
{
    return existing(window) != nullptr;
}

bool WindowSet::anyShowingBut(const QWidget *except) const
{
    return std::ranges::any_of(windows(),
                               [except](const QWidget *w) { return w != except && showing(w); });
}

bool WindowSet::anyShowing() const
{
    return anyShowingBut(nullptr);
}

} // namespace novantara
