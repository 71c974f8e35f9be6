#pragma once

// What start-up does that differs between operating systems. Each has its own file
// (platform_posix.cpp, platform_win32.cpp), chosen once in CMake.

namespace novantara::app {

// The fonts that come with the program, made known before any window asks for a face. On
// Windows that is the stand-in for "Wide Latin", which a plain Windows lacks; on Linux the
// stand-ins are Debian's font packages, which fontconfig finds by itself.
void addShippedFonts();

} // namespace novantara::app
