#include "forms/textbox.h"

#include "forms/focusring.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

namespace novantara::forms {

TextBox::TextBox(QWidget *parent) : QLineEdit(parent) {}

void TextBox::showSelection(QPalette &pal, bool keep)
{
    // A kept selection looks as it does with the focus; any other as the platform shows it.
    const QPalette from = keep ? pal : QApplication::palette("QLineEdit");
    const QPalette::ColorGroup group = keep ? QPalette::Active : QPalette::Inactive;
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setBrush(QPalette::Inactive, role, from.brush(group, role));
}

void TextBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    drawFocusRingInside(p, this, style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this),
                        palette().color(QPalette::Base));
}

void TextBox::setKeepsSelection(bool keep)
{
    keepsSelection_ = keep;
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    if (!keepsSelection_) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // QLineEdit drops the selection when the focus moves on; put it back.
    const int start = selectionStart();
    const int length = selectedText().size();
    const int cursor = cursorPosition();
    QLineEdit::focusOutEvent(event);
    if (start >= 0 && length > 0) {
        if (cursor == start)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    }
}

} // namespace novantara::forms
