#pragma once

// Fontconfig reads its configuration and its caches the first time anything asks for a font,
// and the splash's first text waits for that. Started on a thread of its own before the
// application object is made, the work overlaps the connection to the display; the thread
// is joined when the fonts are first needed, at the latest when it goes.

#include <thread>

namespace novantara::app {

std::jthread startFontconfig();

} // namespace novantara::app
