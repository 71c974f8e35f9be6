/*
 * Emits clicked() on the release, not on the press.
 */
#include "forms/formlabel.h"

#include "forms/clicks.h"

#include <QMouseEvent>

namespace novantara::forms {

void FormLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void FormLabel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (releasedInside(event, this))
        emit clicked();
}

void FormLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second release still follows, so a double click can emit clicked() twice.
    event->accept();
}

} // namespace novantara::forms
