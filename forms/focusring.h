#pragma once

// The mark of the control that has the keyboard focus, meant to be followed from across a
// hall: two logical pixels wide, so that it grows with the screen's scale, in black or white,
// whichever stands out more against what lies next to it. Nothing moves or resizes when the
// focus arrives: a button's or a text box's ring is drawn inside it, on its face, where it
// leaves the caption clear; a picture box's around it, since its picture may reach its edges
// in any colour, and so is the ring of a button or a text box whose caption leaves no room
// inside (small scales). The program's style (look.cpp) draws every ring; this file says
// where each goes and in what colour.

#include <QColor>
#include <QFocusFrame>
#include <QPointer>
#include <QRect>
#include <array>

class QPainter;
class QWidget;

namespace novantara::forms {

inline constexpr int kFocusRingWidth = 2; // logical pixels
// The line of the other colour between a ring around a control and the control.
inline constexpr int kFocusRingGap = 1;

// The two in pixels at the layout's scale: below 1 they shrink with everything else.
int focusRingWidth();
int focusRingGap();

// The colours of a ring's sides: left, top, right, bottom.
using RingSides = std::array<QColor, 4>;

// Fills the band of `width` pixels just inside `outer` in `ring`, or each side in its own.
void drawFocusRing(QPainter &p, const QRect &outer, const QColor &ring, int width);
void drawFocusRing(QPainter &p, const QRect &outer, const RingSides &ring, int width);

// The outer edge of a ring inside a control, whose style puts its focus line at `focusRect`:
// a pixel further out, in the gap before the bevel or the border.
QRect ringInside(const QRect &focusRect);
// Whether that ring leaves `caption`, where the caption's ink lies, clear by a pixel.
bool ringInsideClears(const QRect &focusRect, const QRect &caption);

// Where a ring around a control may come inside it, in the control's coordinates.
struct RingRoom
{
    QRect inside;  // the outer edge of a ring within its border
    QRect caption; // where its caption's ink lies; none for a picture
};

// The outer edge of the ring around `target`, in its coordinates: ring and line around the
// box, except on a side where they would cover a neighbour; there they come inside the box,
// within its border where the caption leaves them room, over it where it does not.
QRect ringAround(const QWidget *target, const RingRoom &room);

// The ring around a control, shown while the control has the focus. Qt's QFocusFrame places
// it over the window and follows the control; the style draws it. It takes no clicks, and as a
// QFocusFrame it stays out of what screen readers are shown.
class FocusRingAround : public QFocusFrame
{
    Q_OBJECT
public:
    explicit FocusRingAround(QWidget *target);

    // Around the control, each side in black or white against what lies under it.
    void follow(const RingRoom &room);
    // Gone, as the control loses the focus.
    void leave();
    const RingSides &colours() const { return colours_; }
    // The ring's outer edge, in the control's coordinates, and its width.
    QRect ring() const { return ring_; }
    int width() const { return width_; }

private:
    QWidget *target_;
    RingSides colours_;
    QRect ring_;
    int width_ = kFocusRingWidth;
};

// Puts `ring` around `target`, making it the first time.
void showRingAround(QPointer<FocusRingAround> &ring, QWidget *target, const RingRoom &room);
// Takes it away, if there is one.
void hideRingAround(const QPointer<FocusRingAround> &ring);

} // namespace novantara::forms
