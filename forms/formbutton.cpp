#include "forms/formbutton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <cmath>

namespace novantara::forms {

FormButton::FormButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

QRect FormButton::captionArea(const QStyleOptionButton &option) const
{
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QRect FormButton::focusRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
}

QFont FormButton::captionFont() const
{
    if (fittedText_ == text() && fittedFrom_ == font() && fittedSize_ == size())
        return fitted_;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect area = captionArea(option);
    // A pixel clear of the dotted line on each side, with room for the pressed caption's shift.
    // Only the width: two-line captions fill the height as the layout drew them.
    const int shift = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
    const int room = focusRect().width() - 2 - shift;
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
    fitted_ = f;
    fittedText_ = text();
    fittedFrom_ = font();
    fittedSize_ = size();
    return fitted_;
}

void FormButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);

    QRect area = captionArea(option);
    if (isDown() || isChecked())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    p.setFont(captionFont());
    style()->drawItemText(&p, area, flags, option.palette, isEnabled(), caption,
                          QPalette::ButtonText);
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
