#pragma once

// Everything the program does at start-up, in its order; the README's "Start-up" says what
// each step buys.

#include <array>

class QApplication;

namespace novantara {

class WindowSet;

namespace app {

// What is settled before the application exists, and must outlive it.
//
// QApplication is handed the program's name alone: the program has no command line, so none
// of Qt's own options (-reverse, -stylesheet, -qwindowgeometry, -platform ...) steers it.
//
// A QT_SCALE_FACTOR that is no number from 0.5 to 8 is dropped, with one line on the standard
// error. Qt paints widgets at pixel ratios of 1 and more only, so a factor below 1 is taken
// from Qt and becomes the layout's own scale.
class BeforeApplication
{
public:
    BeforeApplication(int argc, char *argv[]);
    BeforeApplication(const BeforeApplication &) = delete;
    BeforeApplication &operator=(const BeforeApplication &) = delete;

    int &argc() { return argc_; }
    char **argv() { return argv_.data(); }
    double layoutScale() const { return layoutScale_; }

private:
    int argc_ = 1;
    std::array<char *, 2> argv_{};
    std::array<char, 10> fallback_{"novantara"}; // for a program started without a name
    double layoutScale_ = 1;
};

// Readies the application, shows the splash alone and, while the splash waits for the
// operator, readies what only the main windows need.
void startUp(QApplication &app, WindowSet &windows, const BeforeApplication &before);

} // namespace app

} // namespace novantara
