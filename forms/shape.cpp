#include "forms/shape.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace novantara::forms {

Shape::Shape(bool rounded, QColor fill, QColor border, int borderWidth, QWidget *parent)
    : QWidget(parent), rounded_(rounded), fill_(fill), border_(border), borderWidth_(borderWidth)
{
    // Shapes are decoration: clicks fall through to what lies behind them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, rounded_);
    // The border lies inside the box, as the layout measures it.
    const qreal inset = borderWidth_ / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setBrush(fill_);
    if (borderWidth_ > 0)
        p.setPen(QPen(border_, borderWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    else
        p.setPen(Qt::NoPen);
    if (rounded_) {
        const qreal radius = std::min(box.width(), box.height()) / 8.0;
        p.drawRoundedRect(box, radius, radius);
    } else {
        p.drawRect(box);
    }
}

} // namespace novantara::forms
