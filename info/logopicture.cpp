#include "info/logopicture.h"

#include <QFile>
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
    // Plain pixels: an image file would make Qt load every image plugin before decoding it.
    QFile file(QStringLiteral(":/icons/logo.rgba"));
    constexpr int kSide = 32;
    if (!file.open(QIODevice::ReadOnly) || file.size() != kSide * kSide * 4)
        return QImage(QStringLiteral(":/icons/logo.ico"));
    const QByteArray pixels = file.readAll();
    return QImage(reinterpret_cast<const uchar *>(pixels.constData()), kSide, kSide, kSide * 4,
                  QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace novantara
