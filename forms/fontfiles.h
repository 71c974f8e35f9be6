#pragma once

// Where the system keeps a font file that is not in the font database's own folders. Each
// platform has its own file (fontfiles_posix.cpp, fontfiles_win32.cpp), chosen once in CMake.

#include <QString>

namespace novantara::forms {

// Debian's fonts-wine "MS Sans Serif" (ms_sans_serif.ttf) where Debian installs it; none on
// Windows, which has its own.
QString bitmapFaceFile();

} // namespace novantara::forms
