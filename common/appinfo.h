#pragma once

// The program's name and version, shown by the draw screen, the About window and the splash,
// and the facts the window set and the main windows share.

#include "common/version.h"

namespace novantara {

inline constexpr const char *kTitle = "Novantara";

struct Version
{
    int major;
    int minor;
    int revision;
};

inline constexpr Version kVersion{NOVANTARA_VERSION_MAJOR, NOVANTARA_VERSION_MINOR,
                                  NOVANTARA_VERSION_PATCH};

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
