/*
 * Passes the clicks that a ClickCapture reports on as the label's clicked() signal.
 */
#include "forms/formlabel.h"

#include "forms/clicks.h"

namespace novantara::forms {

FormLabel::FormLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    new ClickCapture(this, [this] { emit clicked(); });
}

} // namespace novantara::forms
