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
    drawFocusRing(p, outer, {ring, ring, ring, ring}, w);
}

void drawFocusRing(QPainter &p, const QRect &outer, const RingSides &ring, int w)
{
    if (outer.width() <= 2 * w || outer.height() <= 2 * w)
        return;
    const auto &[left, top, right, bottom] = ring;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(outer.left(), outer.top(), outer.width(), w, top);
    p.fillRect(outer.left(), outer.bottom() - w + 1, outer.width(), w, bottom);
    p.fillRect(outer.left(), outer.top() + w, w, outer.height() - 2 * w, left);
    p.fillRect(outer.right() - w + 1, outer.top() + w, w, outer.height() - 2 * w, right);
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

// Black or white, whichever stands out 3:1 from more of the pixels; on a tie, the one whose
// least contrast is higher. A side may cross a border's corner or a neighbour's edge in
// either colour: the most of what it covers counts, not its few odd pixels.
QColor standsOutFrom(const QImage &under)
{
    constexpr double kVisible = 3.0;
    int black = 0;
    int white = 0;
    double leastBlack = 21;
    double leastWhite = 21;
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x) {
            const QColor c = under.pixelColor(x, y);
            const double onBlack = contrast(Qt::black, c);
            const double onWhite = contrast(Qt::white, c);
            black += onBlack >= kVisible;
            white += onWhite >= kVisible;
            leastBlack = std::min(leastBlack, onBlack);
            leastWhite = std::min(leastWhite, onWhite);
        }
    if (black != white)
        return black > white ? QColor(Qt::black) : QColor(Qt::white);
    return leastBlack >= leastWhite ? QColor(Qt::black) : QColor(Qt::white);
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
    // What lies under each side of the ring: it stands on the window, above the box's parent.
    // Other controls paint it (the draw screen's orange panel, a dialog's face, a theme's
    // colour), so only their pixels tell. A side may lie around the box and another within or
    // over its border, on the box's own colours: each side stands out from what it covers, and
    // the line of the other colour parts it from what it surrounds. The focus coming to a
    // picture box takes about 0.6 ms at a scale of 1 and 2.9 ms at 2, of which the grab 0.04
    // and 0.12.
    const QImage under = target_->parentWidget()->grab(ring_.translated(target_->pos())).toImage();
    const int w = qRound(width_ * under.devicePixelRatio());
    const int across = under.width();
    const int down = under.height();
    colours_ = {standsOutFrom(under.copy(0, w, w, down - 2 * w)),
                standsOutFrom(under.copy(0, 0, across, w)),
                standsOutFrom(under.copy(across - w, w, w, down - 2 * w)),
                standsOutFrom(under.copy(0, down - w, across, w))};
    setWidget(target_);
    update();
}

void FocusRingAround::leave()
{
    setWidget(nullptr);
}

} // namespace novantara::forms
