#include "info/logopicture.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace novantara {

QImage logoPicture(qreal devicePixelRatio)
{
    // The smallest variant at least as fine as the screen, as for the digit pictures.
    const int scale = std::clamp(static_cast<int>(std::ceil(devicePixelRatio - 0.01)), 1, 3);
    if (scale > 1) {
        QImage variant(QStringLiteral(":/icons/logo@%1x.png").arg(scale));
        if (!variant.isNull()) {
            variant.setDevicePixelRatio(scale);
            return variant;
        }
    }
    return QImage(QStringLiteral(":/icons/logo.png"));
}

} // namespace novantara
