#pragma once

// The digit pictures' file names, the Italian words for 0..9: the program reads them and the
// artwork tool writes them.

#include <array>

namespace novantara {

inline constexpr std::array<const char *, 10> kDigitNames = {
    "zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove"};

} // namespace novantara
