#pragma once

// The program's look, the same on every platform: one widget style, its system colours and
// the named faces, or stand-ins that keep their look where a face is missing.

#include "forms/layout.h"

#include <QColor>
#include <QFont>

class QApplication;

namespace novantara::forms {

// Sets the style, palette and default font; call once after the QApplication exists.
void applyLook(QApplication &app);

QColor colour(Colour c);
QColor systemColour(SysColour role);

// A face by name at a size in points; a face that applyLook found missing is replaced by a
// similar installed one.
QFont font(const Font &f);
QFont defaultFont();

} // namespace novantara::forms
