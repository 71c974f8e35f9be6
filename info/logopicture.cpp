#include "info/logopicture.h"

#include "forms/variantscale.h"

#include <QFile>
#include <QString>

namespace novantara {

QImage logoPicture(qreal devicePixelRatio)
{
    const int scale = forms::variantScale(devicePixelRatio, 3);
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
