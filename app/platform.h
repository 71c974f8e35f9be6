#pragma once

// What start-up does that differs between operating systems. Each has its own file
// (platform_posix.cpp, platform_win32.cpp), chosen once in CMake.

class QByteArray;

namespace novantara::app {

// The fonts that come with the program, made known before any window asks for a face. On
// Windows that is the stand-in for "Wide Latin", which a plain Windows lacks; on Linux the
// stand-ins are Debian's font packages, which fontconfig finds by itself.
void addShippedFonts();

// Where the program's one-line messages go (a picture it cannot show, a setting it ignores).
// Linux keeps Qt's standard error. A Windows program has no console: each line goes to the
// debugger's output (OutputDebugString, which DebugView shows), and to standard error when
// one is redirected or the program was started from a console.
void routeMessages();

// One such line said by the program itself, not through Qt: where Qt's lines go.
void tellLine(const QByteArray &line);

// Lets installers know the program is running: on Windows a named mutex, held until the
// program ends, as Windows programs do; nothing elsewhere.
void announcePresence();

} // namespace novantara::app
