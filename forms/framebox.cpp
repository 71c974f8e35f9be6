/*
 * Draws a sunken box and emits clicked() on release.
 */
#include "forms/framebox.h"

#include "forms/clicks.h"

#include <QMouseEvent>

namespace novantara::forms {

FrameBox::FrameBox(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}

void FrameBox::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press brings the release here, wherever the pointer is by then.
    event->accept();
}

void FrameBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (releasedInside(event, this))
        emit clicked();
}

} // namespace novantara::forms
