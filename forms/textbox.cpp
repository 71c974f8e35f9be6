#include "forms/textbox.h"

#include <QApplication>
#include <QPalette>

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
