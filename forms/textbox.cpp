#include "forms/textbox.h"

#include "forms/focusring.h"
#include "forms/look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace novantara::forms {

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    // Typed or selected text may outgrow the room inside the ring, or fit it again.
    const auto again = [this] {
        if (hasFocus())
            placeRing();
    };
    connect(this, &QLineEdit::textChanged, this, again);
    connect(this, &QLineEdit::selectionChanged, this, again);
}

void TextBox::showSelection(QPalette &pal, bool keep)
{
    // A kept selection looks as it does with the focus; any other as the platform shows it.
    const QPalette from = keep ? pal : QApplication::palette("QLineEdit");
    const QPalette::ColorGroup group = keep ? QPalette::Active : QPalette::Inactive;
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setBrush(QPalette::Inactive, role, from.brush(group, role));
}

QRect TextBox::focusRect() const
{
    // Where the style's dotted focus line would go: inside the border, with a pixel of the
    // face between, so that the ring does not read as a thicker border.
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    const int inset = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this) + 2;
    return rect().adjusted(inset, inset, -inset, -inset);
}

namespace {
constexpr int kLineMargin = 2; // QLineEdit's own, each side of its line, whatever the scale
} // namespace

QRect TextBox::contentsBox() const
{
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &frame, this)
        .marginsRemoved(textMargins());
}

QRect TextBox::textInk(bool withSelection) const
{
    const QString shown = displayText();
    if (shown.trimmed().isEmpty())
        return {};
    // Laid out as QLineEdit lays out its line: centred in height, two pixels clear of the
    // sides, and anywhere in the box once the text outgrows it.
    const QRect box = contentsBox();
    const QRect line = box.adjusted(kLineMargin, 0, -kLineMargin, 0);
    const QFontMetrics metrics = fontMetrics();
    const QRect glyphs = metrics.tightBoundingRect(shown);
    const int top = line.y() + (line.height() - metrics.height() + 1) / 2;
    const int baseline = top + metrics.ascent();
    const int used = metrics.horizontalAdvance(shown) + 1;
    // A selection shows as a band the line's height.
    const auto selected = [&](QRect ink) {
        return withSelection && hasSelectedText()
                   ? ink | QRect(ink.left(), top, ink.width(), metrics.height())
                   : ink;
    };
    if (used > line.width())
        return selected(QRect(box.left(), baseline + glyphs.top(), box.width(), glyphs.height()));
    int left = line.left();
    if (alignment() & Qt::AlignRight)
        left = line.right() + 1 - used;
    else if (alignment() & Qt::AlignHCenter)
        left = line.left() + (line.width() - used) / 2;
    return selected(glyphs.translated(left, baseline));
}

QFont TextBox::fontHoldingNumbers(int largest) const
{
    const int room = contentsBox().width() - 2 * kLineMargin;
    return shrunkToFit(font(), [largest, room](const QFont &f) {
        const QFontMetrics metrics(f);
        for (int n = 1; n <= largest; ++n)
            if (metrics.horizontalAdvance(QString::number(n)) + 1 > room)
                return false;
        return true;
    });
}

void TextBox::placeRing()
{
    // A ring inside keeps clear of the selection too; one that comes within the border beside
    // a neighbour may touch the selection, not the letters.
    ringAround_ = hasFocus() && !ringInsideClears(focusRect(), textInk(true));
    const QRect ink = textInk(false);
    if (ringAround_) {
        QStyleOptionFrame frame;
        initStyleOption(&frame);
        const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
        showRingAround(ring_, this, {rect().adjusted(border, border, -border, -border), ink});
    } else {
        hideRingAround(ring_);
    }
    update();
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    placeRing();
}

void TextBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!hasFocus() || ringAround_)
        return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = focusRect();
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
    ringAround_ = false;
    hideRingAround(ring_);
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
