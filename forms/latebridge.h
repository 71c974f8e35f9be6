#pragma once

// A screen-reader bridge that comes up once a window already has the focus. Each platform has
// its own file (latebridge_posix.cpp, latebridge_win32.cpp), chosen once in CMake.

namespace novantara::forms {

// Installs, once, what tells such a bridge where the focus is.
void followLateBridge();

} // namespace novantara::forms
