/*
 * Turns twips into whole pixels at a scale kept as an application property and read afresh for
 * each conversion.
 */
#include "forms/layout.h"

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace novantara::forms {

namespace {

constexpr const char *kLayoutScale = "novantaraLayoutScale";

int scaledPixels(int twips)
{
    const double scale = layoutScale();
    if (scale == 1)
        return toPixels(twips);
    return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}

} // namespace

double layoutScale()
{
    const QVariant scale = qApp ? qApp->property(kLayoutScale) : QVariant();
    return scale.isValid() ? scale.toDouble() : 1.0;
}

void setLayoutScale(double scale)
{
    // Needs qApp to exist; without it layoutScale() still answers 1.
    qApp->setProperty(kLayoutScale, scale);
}

int scaledWidth(int pixels)
{
    // Zero stays zero, so an absent border gains no pixel.
    if (pixels <= 0)
        return pixels;
    return std::max(1, static_cast<int>(std::lround(pixels * layoutScale())));
}

QPoint toPixels(Twips at)
{
    return {scaledPixels(at.x), scaledPixels(at.y)};
}

QRect toPixels(Twips at, Twips size)
{
    const QPoint topLeft = toPixels(at);
    // At scale 1, x 20 and width 20 give edges 1 and 3: 2 pixels, though 20 twips alone round to
    // 1.
    const QPoint end = toPixels({at.x + size.x, at.y + size.y});
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

} // namespace novantara::forms
