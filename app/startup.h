#pragma once

// Everything the program does at start-up, in its order; the README's "Start-up" says what
// each step buys.

class QApplication;

namespace novantara {

class WindowSet;

namespace app {

// Readies the application, shows the splash alone and, while the splash waits for the
// operator, readies what only the main windows need.
void startUp(QApplication &app, WindowSet &windows);

} // namespace app

} // namespace novantara
