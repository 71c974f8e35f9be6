#include "forms/focusring.h"

#include "forms/look.h"

#include <QPainter>
#include <QWidget>

namespace novantara::forms {

void drawFocusRing(QPainter &p, const QRect &outer, const QColor &face)
{
    constexpr int w = kFocusRingWidth;
    if (outer.width() <= 2 * w || outer.height() <= 2 * w)
        return;
    const QColor ring = blackOrWhiteOn(face);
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
        drawFocusRing(p, w->rect().adjusted(inset, inset, -inset, -inset), face);
}

} // namespace novantara::forms
