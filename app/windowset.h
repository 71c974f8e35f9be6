#pragma once

// The window set. Five top-level windows, one instance each, made hidden on first use (a show
// makes one shown) through the accessor named after the window. main() owns the one WindowSet
// and app/startup.h starts it.
//
//   Form1 (draw screen) owns the game (engine::Partita) and sends every number it draws to
//   Form2 (board) and Form3 (sequence) through signals that this set connects when it makes
//   Form1. Every main window asks for switches and the About window through the requests of
//   forms::MainForm; only this set knows the other windows. frmAbout runs the
//   system-information launcher (info/sysinfo) over its platform layer. frmSplash is shown at
//   start-up and gives way to Form1.
//
// The program ends at "Esci", or when an operator action has been handled in full and none
// of the windows is showing.

#include "common/appinfo.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <memory>

namespace novantara {

namespace engine {
class Sorgente;
}

namespace forms {
class MainForm;
}

class Form1;
class Form2;
class Form3;
class FrmAbout;
class FrmSplash;

class WindowSet : public QObject
{
    Q_OBJECT
public:
    explicit WindowSet(QObject *parent = nullptr);
    // The same, with the draw screen's game drawing from `source` instead of the system's
    // generator, so that a run can be played again exactly.
    explicit WindowSet(std::unique_ptr<engine::Sorgente> source, QObject *parent = nullptr);
    // Destroys every window that is left.
    ~WindowSet() override;

    WindowSet(const WindowSet &) = delete;
    WindowSet &operator=(const WindowSet &) = delete;

    novantara::Form1 &form1();
    novantara::Form2 &form2();
    novantara::Form3 &form3();
    FrmAbout &about();
    FrmSplash &splash();

    // Start-up: the splash window, alone.
    void start();
    // Hides the other two main windows, then shows the target.
    void switchTo(Screen target);
    // Shows the About window, or brings the open one forward.
    void showAbout();
    // The splash gives way: it is hidden, then the draw screen is shown; the splash is
    // destroyed once that screen is painted.
    void dismissSplash();
    // Ends the program at once, closing every window.
    void endProgram();

    bool endRequested() const { return ending_; }
    bool exists(Screen window) const;
    bool aboutExists() const { return !about_.isNull(); }
    bool splashExists() const { return !splash_.isNull(); }
    bool anyShowing() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class W, class Make, class Wire> W &instance(QPointer<W> &slot, Make make, Wire wire);
    void wireRequests(forms::MainForm *form);
    // Every window this set has made and not yet destroyed (null where there is none), the
    // splash on its way out included.
    std::array<QWidget *, 6> windows() const;
    QWidget *existing(Screen window) const;
    bool anyShowingBut(const QWidget *except) const;
    void watch(QWidget *window);
    void scheduleEndCheck();
    void checkEnd();

    QPointer<novantara::Form1> form1_;
    QPointer<novantara::Form2> form2_;
    QPointer<novantara::Form3> form3_;
    QPointer<FrmAbout> about_;
    QPointer<FrmSplash> splash_;
    QPointer<FrmSplash> leaving_;              // dismissed, until the draw screen is painted
    std::unique_ptr<engine::Sorgente> source_; // until the draw screen takes it
    bool ending_ = false;
    bool checkPending_ = false;
};

} // namespace novantara
