#pragma once

// The program's name and version, shown by the draw screen, the About window and the splash,
// and the facts the window set and the main windows share.

#include "common/version.h"

namespace novantara {

inline constexpr const char *kTitle = "Novantara";

// Major, minor and revision, as the windows show it: "1.1.0".
inline constexpr const char *kVersion = NOVANTARA_VERSION_STRING;

// The three main windows; exactly one of them is showing once the splash is gone.
enum class Screen { Draw, Board, Sequence };

// What every main window's caption begins with, before the screen's own name.
inline constexpr const char *kCaptionPrefix = "Novantara 2003 by Rimaz - ";

// A place or a size in twips, the unit the layouts are drawn in (x is the width of a size).
struct Twips
{
    int x = 0;
    int y = 0;
};

// The client area of every main window.
inline constexpr Twips kMainClientSize{9900, 7620};

} // namespace novantara
