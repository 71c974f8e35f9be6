#include "forms/variantscale.h"

#include <algorithm>
#include <cmath>

namespace novantara::forms {

int variantScale(qreal devicePixelRatio, int finest)
{
    // A little slack, so that 2.0000001 is still a 2x screen.
    const int scale = static_cast<int>(std::ceil(devicePixelRatio - 0.01));
    return std::clamp(scale, 1, finest);
}

} // namespace novantara::forms
