#pragma once

#include "icofile.h"

#include <QImage>

#include <array>

namespace artwork {

// The program icon: a white window sheet with a cyan title stripe and a grey shadow.
IndexedImage programIcon16Colours(int size); // size 16 or 32
IndexedImage programIconTwoColours();        // 32 x 32

// The information windows' picture: a small window with a dotted grid and a few coloured blocks.
IndexedImage logoIcon();
// The same picture for high-density screens, `scale` device pixels for each of the icon's.
QImage logoPicture(int scale);

// The program icon redrawn in full colour for a given size, for desktops that want PNGs.
QImage programIconTrueColour(int size);

// The Windows installer's side picture on its welcome and finish pages, 164 x 314 as the
// pages lay it out: the program icon over the desktop teal, with a few called numbers.
QImage installerSidePicture();

constexpr std::array<int, 5> kHicolorSizes = {16, 32, 48, 128, 256};

} // namespace artwork
