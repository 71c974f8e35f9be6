/*
 * Draws the keyboard focus mark in two ways. A framed control can have it drawn inside its own
 * border with the painter it passes in; otherwise a separate widget beside the target watches the
 * target's events, samples what lies around it and keeps the chosen colour for its next paint.
 */
#include "forms/focusring.h"

#include "forms/look.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace novantara::forms {

// The four bands do not overlap: with a 10 by 8 `outer` and w 2, top and bottom are 10 by 2 and
// the sides 2 by 4. An `outer` with no room left between the bands gets no ring.
void drawFocusRing(QPainter &p, const QRect &outer, const QColor &ring, int w)
{
    if (outer.width() <= 2 * w || outer.height() <= 2 * w)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(outer.left(), outer.top(), outer.width(), w, ring);
    p.fillRect(outer.left(), outer.bottom() - w + 1, outer.width(), w, ring);
    p.fillRect(outer.left(), outer.top() + w, w, outer.height() - 2 * w, ring);
    p.fillRect(outer.right() - w + 1, outer.top() + w, w, outer.height() - 2 * w, ring);
    p.restore();
}

void drawFocusRingInside(QPainter &p, const QWidget *w, int frameWidth, const QColor &face)
{
    // A pixel of the face between border and ring keeps the ring from reading as a thicker
    // border.
    const int inset = frameWidth + 1;
    if (w->hasFocus())
        drawFocusRing(p, w->rect().adjusted(inset, inset, -inset, -inset), blackOrWhiteOn(face));
}

namespace {

// The line between the control and its ring.
constexpr int kGap = 1;

// Black or white, whichever stands out more from the least contrasting of the pixels.
QColor standsOutFrom(const QImage &under, const QRect &except)
{
    // Each colour is judged by its worst pixel. With contrasts of 15 and 3 for black, and 1.4 and
    // 7 for white, the lows are 3 and 1.4, so black wins; a tie also gives black.
    double black = 21;
    double white = 21;
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x) {
            if (except.contains(x, y))
                continue;
            const QColor c = under.pixelColor(x, y);
            black = std::min(black, contrast(Qt::black, c));
            white = std::min(white, contrast(Qt::white, c));
        }
    return black >= white ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

FocusRingAround::FocusRingAround(QWidget *target)
    : QFocusFrame(target->parentWidget()), target_(target)
{
    hide();
    target->installEventFilter(this);
    follow();
}

bool FocusRingAround::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
    }
    return false;
}

void FocusRingAround::follow()
{
    // Hidden first so that the grab below cannot pick up the old ring; it stays hidden if the
    // target lacks the focus or is not visible.
    hide();
    if (!target_->hasFocus() || !target_->isVisible())
        return;
    constexpr int margin = kFocusRingWidth + kGap;
    const QRect around = target_->geometry().adjusted(-margin, -margin, margin, margin);
    // What lies under the ring now, without it.
    const QImage under = parentWidget()->grab(around).toImage();
    const qreal ratio = under.devicePixelRatio();
    // The grabbed image is in device pixels, so the width is scaled to match: at a ratio of 1.5 it
    // is 3. Only this outer band is sampled; the gap and the control are left out.
    const int ring = qRound(kFocusRingWidth * ratio);
    colour_ = standsOutFrom(under,
                            QRect(ring, ring, under.width() - 2 * ring, under.height() - 2 * ring));
    setGeometry(around);
    raise();
    show();
}

void FocusRingAround::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFocusRing(p, rect(), colour_);
    // The ring's 2 pixels and this line's 1 fill the margin of 3 that follow() added, exactly up
    // to the target's edge.
    constexpr int w = kFocusRingWidth;
    drawFocusRing(p, rect().adjusted(w, w, -w, -w),
                  colour_ == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black), kGap);
}

} // namespace novantara::forms
