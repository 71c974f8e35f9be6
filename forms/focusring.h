#pragma once

// The mark of the control that has the keyboard focus, meant to be followed from across a
// hall: two logical pixels wide, so that it grows with the screen's scale, in black or white,
// whichever stands out more against what lies next to it. Nothing moves or resizes when the
// focus arrives: a button's or a text box's ring is drawn inside it, on its face; a picture
// box's around it, since its picture may reach its edges in any colour.

#include <QColor>
#include <QFocusFrame>
#include <QRect>

class QPainter;
class QWidget;

namespace novantara::forms {

inline constexpr int kFocusRingWidth = 2; // logical pixels

// Fills the band of `width` logical pixels just inside `outer` in `ring`.
void drawFocusRing(QPainter &p, const QRect &outer, const QColor &ring,
                   int width = kFocusRingWidth);

// The ring of a framed control (a text box) inside its border, on its face, if it has the
// focus.
void drawFocusRingInside(QPainter &p, const QWidget *w, int frameWidth, const QColor &face);

// A ring around a control, over its neighbours, shown while the control has the focus: black
// or white against what lies around, with a line of the other between it and the control, so
// that it stands apart from the control's border whatever that border's colours. It takes no
// clicks, and as a QFocusFrame it stays out of what screen readers are shown.
class FocusRingAround : public QFocusFrame
{
    Q_OBJECT
public:
    explicit FocusRingAround(QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget *target_;
    QColor colour_;
};

} // namespace novantara::forms
