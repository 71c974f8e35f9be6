#pragma once

// Fontconfig reads its configuration and its caches the first time anything asks for a font,
// and the splash's first text waits for that. Started on a thread of its own before the
// application object is made, the work overlaps the connection to the display.

#include <thread>

namespace novantara::app {

class EarlyFonts
{
public:
    EarlyFonts();
    // Waits for the work, at the latest when the fonts are first needed.
    ~EarlyFonts();
    void ready();

    EarlyFonts(const EarlyFonts &) = delete;
    EarlyFonts &operator=(const EarlyFonts &) = delete;

private:
    std::thread worker_;
};

} // namespace novantara::app
