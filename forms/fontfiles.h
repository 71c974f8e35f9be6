#pragma once

// Where the system keeps a font file that is not in the font database's own folders. Each
// platform has its own file (fontfiles_posix.cpp, fontfiles_win32.cpp), chosen once in CMake.

#include <QString>

namespace novantara::forms {

// Debian's fonts-wine "MS Sans Serif" (ms_sans_serif.ttf): where Debian installs it, or on
// Windows in the system's fonts folder, where a Wine prefix set up like Windows has it.
QString bitmapFaceFile();

} // namespace novantara::forms
