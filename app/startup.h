#pragma once

// Everything the program does at start-up, in its order; the README's "Start-up" says what
// each step buys.

#include <array>

class QApplication;

namespace novantara {

class WindowSet;

namespace app {

// Runs before the application exists: a QT_SCALE_FACTOR that is no number from 0.5 to 8 is
// dropped, with one line on the standard error.
void beforeApplication();

// What QApplication is handed: the program's name alone. The program has no command line, so
// none of Qt's own options (-reverse, -stylesheet, -qwindowgeometry, -platform ...) steers it.
// It must outlive the application.
class QtArguments
{
public:
    QtArguments(int argc, char *argv[]);
    QtArguments(const QtArguments &) = delete;
    QtArguments &operator=(const QtArguments &) = delete;

    int &argc() { return argc_; }
    char **argv() { return argv_.data(); }

private:
    int argc_ = 1;
    std::array<char *, 2> argv_{};
    std::array<char, 10> fallback_{"novantara"}; // for a program started without a name
};

// Readies the application, shows the splash alone and, while the splash waits for the
// operator, readies what only the main windows need.
void startUp(QApplication &app, WindowSet &windows);

} // namespace app

} // namespace novantara
