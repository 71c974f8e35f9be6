#pragma once

// The mark of the control that has the keyboard focus, meant to be followed from across a
// hall: two logical pixels wide, so that it grows with the screen's scale, in black or white,
// whichever stands out more against what lies next to it. Nothing moves or resizes when the
// focus arrives: a button's or a text box's ring is drawn inside it, on its face; a picture
// box's around it, since its picture may reach its edges in any colour. The program's style
// (look.cpp) draws every ring; this file says where each goes and in what colour.

#include <QColor>
#include <QFocusFrame>
#include <QRect>

class QPainter;
class QWidget;

namespace novantara::forms {

inline constexpr int kFocusRingWidth = 2; // logical pixels
// The line of the other colour between a ring around a control and the control.
inline constexpr int kFocusRingGap = 1;

// Fills the band of `width` logical pixels just inside `outer` in `ring`.
void drawFocusRing(QPainter &p, const QRect &outer, const QColor &ring,
                   int width = kFocusRingWidth);

// The outer edge of the ring around `target`, in its parent's coordinates: ring and line
// around the box, except on a side where they would cover a neighbour; there they come inside
// the box.
QRect ringAround(const QWidget *target);

// The ring around a control, shown while the control has the focus. Qt's QFocusFrame places
// it over the window and follows the control; the style draws it. It takes no clicks, and as a
// QFocusFrame it stays out of what screen readers are shown.
class FocusRingAround : public QFocusFrame
{
    Q_OBJECT
public:
    explicit FocusRingAround(QWidget *target);

    // Around the control while it has the focus, gone when it loses it.
    void follow(bool focused);
    // Black or white against what lies under the ring, worked out as the focus arrives.
    QColor colour() const { return colour_; }

private:
    QWidget *target_;
    QColor colour_;
};

} // namespace novantara::forms
