#include "forms/formbutton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace novantara::forms {

FormButton::FormButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

int FormButton::captionRoom(const QStyleOptionButton &option) const
{
    // A pixel clear of the dotted line on each side, with room for the pressed caption's shift.
    const int shift = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
    return focusRect().width() - 2 - shift;
}

QRect FormButton::captionArea(const QStyleOptionButton &option) const
{
    // Lines wrap within the room the caption has, not within the whole face.
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int room = captionRoom(option);
    if (room > 0 && room < area.width()) {
        area.moveLeft(area.left() + (area.width() - room) / 2);
        area.setWidth(room);
    }
    return area;
}

QRect FormButton::focusRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
}

QFont FormButton::captionFont() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect area = captionArea(option);
    // Only the width: two-line captions fill the height as the layout drew them.
    const int room = captionRoom(option);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    const auto overflow = [&](const QFont &f) {
        return qreal(QFontMetrics(f).boundingRect(area, flags, text()).width()) / room;
    };

    QFont f = font();
    const qreal over = overflow(f);
    if (over > 1 && f.pointSizeF() > 0) {
        // Text width follows the size closely: start from the proportional size, then step.
        constexpr qreal kStep = 0.25;
        constexpr qreal kSmallest = 5;
        qreal points = std::floor(f.pointSizeF() / over / kStep) * kStep;
        for (; points >= kSmallest; points -= kStep) {
            f.setPointSizeF(points);
            if (overflow(f) <= 1)
                break;
        }
    }
    return f;
}

void FormButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    // The focus ring comes last, over the caption, as the style draws it on its own buttons.
    const bool focused = option.state & QStyle::State_HasFocus;
    option.state &= ~QStyle::State_HasFocus;
    p.drawControl(QStyle::CE_PushButton, option);

    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    const QFont font = captionFont();
    const QFontMetrics metrics(font);
    QRect area = captionArea(option);
    // An access key's underline may reach below the line (a bitmap face draws it two pixels
    // thick): the caption rises so that the underline stays clear of the dotted line too.
    const int below = caption.contains(QLatin1Char('&'))
                          ? std::max(0, metrics.ascent() + metrics.underlinePos() +
                                            metrics.lineWidth() - metrics.height())
                          : 0;
    const int inside = focusRect().bottom() - 1;
    const int bottom = metrics.boundingRect(area, flags, caption).bottom() + below;
    const int rise = std::min(below, std::max(0, bottom - inside));
    area.translate(0, -rise);
    if (isDown() || isChecked()) {
        // Pressed, such an underline moves down only where the room allows it.
        int down = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this);
        if (below > 0)
            down = std::min(down, std::max(0, inside - (bottom - rise)));
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this), down);
    }
    p.setFont(font);
    style()->drawItemText(&p, area, flags, option.palette, isEnabled(), caption,
                          QPalette::ButtonText);
    if (focused) {
        QStyleOptionFocusRect ring;
        ring.QStyleOption::operator=(option);
        ring.rect = focusRect();
        p.drawPrimitive(QStyle::PE_FrameFocusRect, ring);
    }
}

void FormButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // A held key presses once, as a held space bar does.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace novantara::forms
