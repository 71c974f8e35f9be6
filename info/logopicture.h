#pragma once

// The information windows' picture, in the variant that fits the screen.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace novantara {

// The 32 x 32 picture drawn for a screen of that device pixel ratio: the 2x or 3x variant
// where one fits, shown at the 1x size; the 1x icon otherwise.
QImage logoPicture(qreal devicePixelRatio);

// What a screen reader calls that picture, wherever it shows.
QString logoName();

// A square picture from its plain RGBA bytes, the form the 1x picture is compiled in; a null
// image when the bytes make no square.
QImage rgbaPicture(const QByteArray &bytes);

} // namespace novantara
