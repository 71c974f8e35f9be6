#include "forms/focusring.h"

#include "forms/look.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace novantara::forms {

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

QRect ringAround(const QWidget *target)
{
    constexpr int margin = kFocusRingWidth + kFocusRingGap;
    const QRect box = target->geometry();
    const QRect inside = target->contentsRect().translated(box.topLeft());
    QRect ring = box.adjusted(-margin, -margin, margin, margin);
    if (!target->parentWidget())
        return ring;
    // A neighbour is a control beside the box, not one that holds it (the panel it lies on).
    // On its side the ring goes inside the box's border: over the border, it would merge with
    // the border's own dark line.
    for (const QWidget *other :
         target->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect at = other->geometry();
        if (other == target || !other->isVisibleTo(target->parentWidget()) ||
            !at.intersects(ring) || at.contains(box))
            continue;
        if (at.left() >= box.center().x())
            ring.setRight(inside.right());
        else if (at.right() <= box.center().x())
            ring.setLeft(inside.left());
        else if (at.top() >= box.center().y())
            ring.setBottom(inside.bottom());
        else
            ring.setTop(inside.top());
    }
    return ring;
}

namespace {

// Black or white, whichever stands out more from the least contrasting of the pixels.
QColor standsOutFrom(const QImage &under, const QRect &except)
{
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
}

void FocusRingAround::follow(bool focused)
{
    if (!focused) {
        setWidget(nullptr);
        return;
    }
    // What lies under the ring, the ring itself not included: it stands on the window, above
    // the box's parent. Other controls paint it (the draw screen's orange panel, a dialog's
    // face, a theme's colour), so only their pixels tell. The focus coming to a picture box
    // takes about 0.6 ms at a scale of 1 and 2.9 ms at 2, of which the grab 0.04 and 0.12.
    const QRect around = ringAround(target_);
    const QImage under = target_->parentWidget()->grab(around).toImage();
    const int ring = qRound(kFocusRingWidth * under.devicePixelRatio());
    colour_ = standsOutFrom(under,
                            QRect(ring, ring, under.width() - 2 * ring, under.height() - 2 * ring));
    setWidget(target_);
    update();
}

} // namespace novantara::forms
