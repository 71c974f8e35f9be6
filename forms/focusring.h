#pragma once

// The mark of the control that has the keyboard focus, meant to be followed from across a
// hall: two logical pixels wide, so that it grows with the screen's scale, in black or white,
// whichever stands out more against the control's face. It is drawn inside the control, so
// nothing moves or resizes when the focus arrives.

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

namespace novantara::forms {

inline constexpr int kFocusRingWidth = 2; // logical pixels

// Fills the band of kFocusRingWidth just inside `outer`.
void drawFocusRing(QPainter &p, const QRect &outer, const QColor &face);

// The same inside a framed control's border (a text box's or a picture box's), if it has the
// focus.
void drawFocusRingInside(QPainter &p, const QWidget *w, int frameWidth, const QColor &face);

} // namespace novantara::forms
