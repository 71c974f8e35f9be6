/*
 * Lets assistive technology read, select and edit the text of a QLineEdit through Qt's
 * accessibility interfaces. A client asks interface_cast() for the text or the editable-text side,
 * then calls that side with character offsets. No text, selection or cursor is stored here:
 * answers come from the line edit at the time of the call, and changes go straight to it. Deletion
 * and insertion both run through replaceText().
 */
#pragma once

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

namespace novantara::forms {

// A text box tells its whole text as one run with its look, as Orca reads what it speaks run
// by run: Qt's own line edit gives empty runs, and the reader drops the last character. A
// cell of a table is one too, with what its table says of it (forms/celltable.cpp).
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    explicit TextBoxAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {}

    // The static cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value)
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        switch (t) {
        case QAccessible::TextInterface:
            // A void pointer loses its type, so the cast must first pick the base the caller will
            // turn it back into; with several bases, plain this could point at the wrong one.
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        default:
            return QAccessibleWidget::interface_cast(t);
        }
    }

    // --- text
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so only index 0 can name it. Without one
        // selectionStart() is -1, and the caller keeps the empty range 0 to 0 instead.
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + int(edit()->selectedText().size());
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit wants a start and a length: offsets 2 and 5 become start 2, length 3. Offsets
        // 5 and 2 give length -3, which selects the same characters with the cursor at their left
        // end.
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        // QString::mid() takes a length of -1 as "to the end", so a reversed range has to be
        // stopped first.
        if (startOffset > endOffset)
            return QString();
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const QString all = edit()->text();
        if (offset < 0 || offset >= all.size())
            return QRect();
        // Where the box lays its one line out: inside its frame and Qt's 2-pixel margin,
        // placed by its alignment.
        const QFontMetrics fm(edit()->font());
        const int frame = edit()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // With a frame of 2 and a box 100 wide, the inside starts at 4 and is 92 wide; a centred
        // text 40 wide then starts at 4 + (92 - 40) / 2 = 30.
        const QRect inside = edit()->rect().adjusted(frame + 2, frame, -frame - 2, -frame);
        const int width = fm.horizontalAdvance(all);
        int left = inside.left();
        if (edit()->alignment() & Qt::AlignHCenter)
            left += (inside.width() - width) / 2;
        else if (edit()->alignment() & Qt::AlignRight)
            left = inside.right() - width;
        const QRect r(left + fm.horizontalAdvance(all.left(offset)),
                      inside.top() + (inside.height() - fm.height()) / 2,
                      fm.horizontalAdvance(all.mid(offset, 1)), fm.height());
        // Accessibility rectangles are in screen coordinates; only the corner needs mapping.
        return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}

    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int length = characterCount();
        // An offset equal to the length is valid: it is the cursor behind the last character, and
        // the sole offset of an empty box.
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = length;
        const QFont f = edit()->font();
        const QPalette pal = edit()->palette();
        const auto css = [](const QColor &c) {
            return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
        };
        const Qt::Alignment align = edit()->alignment();
        const QString justification = (align & Qt::AlignHCenter) ? QStringLiteral("center")
                                      : (align & Qt::AlignRight) ? QStringLiteral("right")
                                                                 : QStringLiteral("left");
        QString out =
            QStringLiteral("font-family:%1;font-size:%2pt;color:%3;background-color:"
                           "%4;text-align:%5;")
                .arg(f.family())
                .arg(f.pointSizeF())
                .arg(css(pal.color(QPalette::Text)), css(pal.color(QPalette::Base)), justification);
        if (f.bold())
            out += QStringLiteral("font-weight:bold;");
        return out;
    }

    // --- editable text
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // Edits a copy and sets it whole: in "12345", replacing 1 to 3 with "9" gives "1945".
        // QLineEdit::setText() also drops the selection and undo history, moves the cursor to the
        // end and emits textChanged() but not textEdited().
        QString all = edit()->text();
        all.replace(startOffset, endOffset - startOffset, text);
        edit()->setText(all);
    }
};

} // namespace novantara::forms
