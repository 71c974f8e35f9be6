#include "info/logopicture.h"

#include "common/appinfo.h"
#include "forms/variantscale.h"

#include <QFile>
#include <QString>
#include <cmath>

namespace novantara {

QImage logoPicture(qreal devicePixelRatio)
{
    const int scale = forms::variantScale(devicePixelRatio, 3);
    if (scale > 1) {
        QImage variant(QStringLiteral(":/icons/logo@%1x.png").arg(scale));
        if (!variant.isNull()) {
            // Keeps the shown size: 64 pixels at ratio 2 still cover 32.
            variant.setDevicePixelRatio(scale);
            return variant;
        }
    }
    // Plain pixels: an image file would make Qt load its image plugins before the splash's
    // first text; read from the .ico, the painted splash had 1 MiB more of the program's files
    // resident (30.9 MiB against 29.8, bench_startup).
    QFile file(QStringLiteral(":/icons/logo.rgba"));
    return file.open(QIODevice::ReadOnly) ? rgbaPicture(file.readAll()) : QImage();
}

QString logoName()
{
    return QStringLiteral("Logo di ") + QString::fromUtf8(kTitle);
}

QImage rgbaPicture(const QByteArray &bytes)
{
    // 4096 bytes give side 32; 4100 also round to 32, but fail the check below.
    const auto side = static_cast<int>(std::lround(std::sqrt(bytes.size() / 4.0)));
    if (side == 0 || qsizetype(side) * side * 4 != bytes.size())
        return {};
    // This QImage only borrows the bytes; the conversion makes a copy that outlives them.
    return QImage(reinterpret_cast<const uchar *>(bytes.constData()), side, side, side * 4,
                  QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace novantara
