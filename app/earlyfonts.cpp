#include "app/earlyfonts.h"

#include <fontconfig/fontconfig.h>

namespace novantara::app {

// Fontconfig is thread-safe; Qt later finds the configuration loaded and uses it.
std::jthread startFontconfig()
{
    return std::jthread([] { FcInit(); });
}

} // namespace novantara::app
