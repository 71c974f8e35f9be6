#pragma once

// Everything the program does at start-up, in its order; the README's "Start-up" says what
// each step buys.

#include "app/scaleguard.h"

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
// The scale settings are bounded (ScaleGuard), each one dropped or brought within the bound
// with one line on the standard error.
class BeforeApplication
{
public:
    BeforeApplication(int argc, char *argv[]);
    BeforeApplication(const BeforeApplication &) = delete;
    BeforeApplication &operator=(const BeforeApplication &) = delete;

    int &argc() { return argc_; }
    char **argv() { return argv_.data(); }
    const ScaleGuard &scales() const { return scales_; }

private:
    int argc_ = 1;
    std::array<char *, 2> argv_{};
    std::array<char, 10> fallback_{"novantara"}; // for a program started without a name
    ScaleGuard scales_;
};

// Readies the application, shows the splash alone and, while the splash waits for the
// operator, readies what only the main windows need.
void startUp(QApplication &app, WindowSet &windows, const BeforeApplication &before);

} // namespace app

} // namespace novantara
