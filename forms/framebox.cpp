/*
 * Gives the frame a sunken box outline and passes ClickCapture's clicks on as clicked().
 */
#include "forms/framebox.h"

#include "forms/clicks.h"

namespace novantara::forms {

FrameBox::FrameBox(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    new ClickCapture(this, [this] { emit clicked(); });
}

} // namespace novantara::forms
