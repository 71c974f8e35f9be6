#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include "assets/digitnames.h"

#include <array>

namespace artwork {

// The draw screen shows these unscaled inside a 165 x 251 px white box.
constexpr int kDigitWidth = 165;
constexpr int kDigitHeight = 251;

using novantara::kDigitNames;

// The pictures drawn again at 2 and 3 times the size for high-density screens, in Qt's naming:
// zero@2x.jpg shows at the size of zero.jpg.
constexpr std::array<int, 3> kDigitScales = {1, 2, 3};

// All ten share one scale and one baseline, so 17 and 71 line up side by side; `scale` draws
// the same pictures with that many pixels for each one of the 1x set.
std::array<QImage, 10> drawDigitPictures(int scale);

// Writes zero.jpg ... nove.jpg and their @2x and @3x variants into `dir`; false with `error`
// set when a file cannot be written.
bool writeDigitPictures(const QDir &dir, QString &error);

} // namespace artwork
