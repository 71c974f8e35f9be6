#include "app/earlyfonts.h"

#include <fontconfig/fontconfig.h>

namespace novantara::app {

// Fontconfig is thread-safe; Qt later finds the configuration loaded and uses it.
EarlyFonts::EarlyFonts() : worker_([] { FcInit(); }) {}

EarlyFonts::~EarlyFonts()
{
    ready();
}

void EarlyFonts::ready()
{
    if (worker_.joinable())
        worker_.join();
}

} // namespace novantara::app
