#pragma once

// The program's look, the same on every platform: one widget style, its system colours and
// the named faces, or stand-ins that keep their look where a face is missing. The system
// colours are the desktop theme's where the desktop gives Qt one, and the style's own
// otherwise.

#include "forms/layout.h"
#include "forms/palettesource.h"

#include <QColor>
#include <QFont>
#include <functional>

class QApplication;

namespace novantara::forms {

// Sets the style, palette and default font; call once after the QApplication exists.
void applyLook(QApplication &app);
// The same, with the theme's colours taken from `source`.
void applyLook(QApplication &app, const PaletteSource &source);

QColor colour(Colour c);
QColor systemColour(SysColour role);

// The colour of text in `fore` on `back`. Where a fixed colour meets a theme's colour and the
// pair reads worse than 4.5:1, the text is black or white instead, whichever reads better.
QColor textColour(Colour fore, Colour back);

// WCAG's contrast ratio of two colours, 1 to 21.
double contrast(const QColor &a, const QColor &b);
// Black or white, whichever contrasts more with `back`.
QColor blackOrWhiteOn(const QColor &back);

// A face by name at a size in points; a face that applyLook found missing is replaced by a
// similar installed one.
QFont font(const Font &f);
QFont defaultFont();

// `font`, or a little smaller, down to 0.6 of its size, until it `fits`: a stand-in face, or a
// size rounded up at a small scale, can outgrow a box drawn for the named face.
QFont shrunkToFit(QFont font, const std::function<bool(const QFont &)> &fits);

} // namespace novantara::forms
