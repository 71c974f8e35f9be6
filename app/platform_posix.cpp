#include "app/platform.h"

#include <fontconfig/fontconfig.h>

namespace novantara::app {

// Fontconfig is thread-safe; Qt later finds the configuration loaded and uses it.
std::jthread startEarlyFonts()
{
    return std::jthread([] { FcInit(); });
}

void addShippedFonts() {}

} // namespace novantara::app
