#include "forms/focusring.h"

#include "forms/layout.h"
#include "forms/look.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace novantara::forms {

int focusRingWidth()
{
    return scaledWidth(kFocusRingWidth);
}

int focusRingGap()
{
    return scaledWidth(kFocusRingGap);
}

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

QRect ringInside(const QRect &focusRect)
{
    return focusRect.adjusted(-1, -1, 1, 1);
}

bool ringInsideClears(const QRect &focusRect, const QRect &caption)
{
    // A pixel between the two, so that neither an underline nor the top of a letter reads as
    // part of the ring.
    const int clear = focusRingWidth() + 1;
    return caption.isEmpty() ||
           ringInside(focusRect).adjusted(clear, clear, -clear, -clear).contains(caption);
}

QRect ringAround(const QWidget *target, const RingRoom &room)
{
    const int band = focusRingWidth() + focusRingGap();
    const QRect box = target->rect();
    const QRect around = box.adjusted(-band, -band, band, band);
    if (!target->parentWidget())
        return around;
    // A neighbour is a control beside the box, not one that holds it (the panel it lies on).
    const QRect at = target->geometry();
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    for (const QWidget *other :
         target->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect beside = other->geometry();
        if (other == target || !other->isVisibleTo(target->parentWidget()) ||
            !beside.intersects(around.translated(at.topLeft())) || beside.contains(at))
            continue;
        if (beside.left() >= at.center().x())
            right = true;
        else if (beside.right() <= at.center().x())
            left = true;
        else if (beside.top() >= at.center().y())
            bottom = true;
        else
            top = true;
    }
    // On a neighbour's side the ring goes within the box's border: over the border, it would
    // merge with the border's own dark line. Where the caption leaves no room for it there, it
    // takes the border's place on every such side, so that it reads as one ring.
    const QRect &inside = room.inside;
    const QRect &caption = room.caption;
    const bool within =
        caption.isEmpty() || ((!left || caption.left() >= inside.left() + band) &&
                              (!top || caption.top() >= inside.top() + band) &&
                              (!right || caption.right() <= inside.right() - band) &&
                              (!bottom || caption.bottom() <= inside.bottom() - band));
    const QRect edge = within ? inside : box;
    return QRect(
        QPoint(left ? edge.left() : around.left(), top ? edge.top() : around.top()),
        QPoint(right ? edge.right() : around.right(), bottom ? edge.bottom() : around.bottom()));
}

void showRingAround(QPointer<FocusRingAround> &ring, QWidget *target, const RingRoom &room)
{
    if (!ring && target->parentWidget())
        ring = new FocusRingAround(target); // owned by the window it stands on
    if (ring)
        ring->follow(room);
}

void hideRingAround(const QPointer<FocusRingAround> &ring)
{
    if (ring)
        ring->leave();
}

namespace {

// Black or white, whichever stands out more from the least contrasting of the pixels that
// `counts`.
template <class Counts> QColor standsOutFrom(const QImage &under, Counts counts)
{
    double black = 21;
    double white = 21;
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x) {
            if (!counts(x, y))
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
}

void FocusRingAround::follow(const RingRoom &room)
{
    // Hidden first: a second focus-in, as the window is activated again, finds it shown, and
    // it must not see itself below.
    setWidget(nullptr);
    ring_ = ringAround(target_, room);
    const QRect box = target_->rect();
    // Over the border, ring and line take the border's place, no wider.
    const bool over = ring_.left() == box.left() || ring_.top() == box.top() ||
                      ring_.right() == box.right() || ring_.bottom() == box.bottom();
    const int border =
        std::min({room.inside.left() - box.left(), room.inside.top() - box.top(),
                  box.right() - room.inside.right(), box.bottom() - room.inside.bottom()});
    width_ = over ? std::clamp(border - focusRingGap(), 1, focusRingWidth()) : focusRingWidth();
    // What lies under the ring: it stands on the window, above the box's parent. Other
    // controls paint it (the draw screen's orange panel, a dialog's face, a theme's colour),
    // so only their pixels tell. The focus coming to a picture box takes about 0.6 ms at a
    // scale of 1 and 2.9 ms at 2, of which the grab 0.04 and 0.12. Where the ring comes over
    // the box, the line of the other colour parts it from the box, whose border may hold both
    // colours: only the stretches around the box count, where there are any.
    const QImage under = target_->parentWidget()->grab(ring_.translated(target_->pos())).toImage();
    const qreal ratio = under.devicePixelRatio();
    const int ring = qRound(width_ * ratio);
    const QRect within(ring, ring, under.width() - 2 * ring, under.height() - 2 * ring);
    const QRect onBox((QPointF(-ring_.topLeft()) * ratio).toPoint(),
                      (QSizeF(box.size()) * ratio).toSize());
    const auto band = [&](int x, int y) { return !within.contains(x, y); };
    const auto bandAround = [&](int x, int y) { return band(x, y) && !onBox.contains(x, y); };
    colour_ = onBox.contains(QRect(QPoint(0, 0), under.size())) ? standsOutFrom(under, band)
                                                                : standsOutFrom(under, bandAround);
    setWidget(target_);
    update();
}

void FocusRingAround::leave()
{
    setWidget(nullptr);
}

} // namespace novantara::forms
