#pragma once

#include <QtGlobal>

namespace novantara::forms {

// Of a picture's variants drawn at 1x up to `finest` times the size, the one that best fits a
// device pixel ratio: the smallest at least as fine as the screen.
int variantScale(qreal devicePixelRatio, int finest);

} // namespace novantara::forms
