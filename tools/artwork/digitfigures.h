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

// All ten share one scale and one baseline, so 17 and 71 line up side by side.
std::array<QImage, 10> drawDigitPictures();

// Writes zero.jpg ... nove.jpg into `dir`; false with `error` set when a file cannot be written.
bool writeDigitPictures(const QDir &dir, QString &error);

} // namespace artwork
