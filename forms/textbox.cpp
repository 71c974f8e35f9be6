#include "forms/textbox.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>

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
    // The style draws the ring where its dotted focus line would go: inside the border, with a
    // pixel of the face between, so that the ring does not read as a thicker border.
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    const int inset = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this) + 2;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(inset, inset, -inset, -inset);
    option.backgroundColor = palette().color(QPalette::Base);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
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
