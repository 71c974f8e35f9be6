#pragma once

// The program's name and version, shown by the draw screen, the About window and the splash.
namespace novantara::app {

inline constexpr const char *kTitle = "Novantara";

struct Version
{
    int major;
    int minor;
    int revision;
};

inline constexpr Version kVersion{1, 1, 0};

} // namespace novantara::app
