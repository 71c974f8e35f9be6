#pragma once

// The information windows' picture, in the variant that fits the screen.

#include <QImage>

namespace novantara {

// The 32 x 32 picture drawn for a screen of that device pixel ratio: the 2x or 3x variant
// where one fits, shown at the 1x size; the 1x icon otherwise.
QImage logoPicture(qreal devicePixelRatio);

} // namespace novantara
