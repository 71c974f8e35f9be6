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

// The client area of every main window, in twips.
struct ClientSize
{
    int width;
    int height;
};
inline constexpr ClientSize kMainClientSize{9900, 7620};

} // namespace novantara
