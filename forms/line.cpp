#include "forms/line.h"

#include <QPainter>
#include <algorithm>

namespace novantara::forms {

Line::Line(QPoint from, QPoint to, QColor colour, int width, QWidget *parent)
    : QWidget(parent), colour_(colour), width_(std::max(1, width))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect span = QRect(from, to).normalized().adjusted(0, 0, width_, width_);
    setGeometry(span);
    from_ = from - span.topLeft();
    to_ = to - span.topLeft();
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    // A pen of width w covers w pixel rows below or beside the line, as the old GDI lines did.
    const QRect band = QRect(from_, to_).normalized().adjusted(0, 0, width_ - 1, width_ - 1);
    p.drawRect(band);
}

} // namespace novantara::forms
