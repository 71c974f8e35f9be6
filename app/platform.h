#pragma once

// What start-up does that differs between operating systems. Each has its own file
// (platform_posix.cpp, platform_win32.cpp), chosen once in CMake.

#include <thread>

namespace novantara::app {

// Started before the application object is made and joined when the fonts are first needed.
// On Linux, fontconfig reads its configuration and caches the first time anything asks for a
// font, and the splash's first text would wait for that: on a thread of its own the work
// overlaps the connection to the display. Windows' fonts come from the system: nothing to do.
std::jthread startEarlyFonts();

// The fonts that come with the program, made known before any window asks for a face. On
// Windows that is the stand-in for "Wide Latin", which a plain Windows lacks; on Linux the
// stand-ins are Debian's font packages, which fontconfig finds by itself.
void addShippedFonts();

} // namespace novantara::app
