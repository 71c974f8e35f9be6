#pragma once

#include <QMouseEvent>
#include <QWidget>

namespace novantara::forms {

// A click is a left press and release over the same control.
inline bool releasedInside(const QMouseEvent *event, const QWidget *widget)
{
    return event->button() == Qt::LeftButton &&
           widget->rect().contains(event->position().toPoint());
}

} // namespace novantara::forms
