#pragma once

#include <QImage>

namespace artwork {

// Spreads the alpha channel of a premultiplied ARGB image with three box-blur passes, which is
// close enough to a Gaussian for a drop shadow. The colour becomes black throughout.
void blurAlpha(QImage &image, int radius);

} // namespace artwork
