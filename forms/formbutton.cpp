#include "forms/formbutton.h"

#include "forms/focusring.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace novantara::forms {

namespace {

constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

// How far an access key's underline reaches below the caption's line (a bitmap face draws it
// two pixels thick).
int underlineBelow(const QString &caption, const QFontMetrics &metrics)
{
    return caption.contains(QLatin1Char('&'))
               ? std::max(0, metrics.ascent() + metrics.underlinePos() + metrics.lineWidth() -
                                 metrics.height())
               : 0;
}

// The caption as it shows: an access key's '&' gone, a doubled one single.
QString shownCaption(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && ++i == caption.size())
            break;
        shown += caption[i];
    }
    return shown;
}

} // namespace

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
    const auto overflow = [&](const QFont &f) {
        return qreal(QFontMetrics(f).boundingRect(area, kCaptionFlags, text()).width()) / room;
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

QRect FormButton::captionPlace(const QStyleOptionButton &option, const QFont &font,
                               bool pressed) const
{
    const QFontMetrics metrics(font);
    QRect area = captionArea(option);
    // The caption rises so that an underline stays clear of the dotted line too.
    const int below = underlineBelow(text(), metrics);
    const int inside = focusRect().bottom() - 1;
    const int bottom = metrics.boundingRect(area, kCaptionFlags, text()).bottom() + below;
    const int rise = std::min(below, std::max(0, bottom - inside));
    area.translate(0, -rise);
    if (pressed) {
        // Pressed, such an underline moves down only where the room allows it.
        int down = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this);
        if (below > 0)
            down = std::min(down, std::max(0, inside - (bottom - rise)));
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this), down);
    }
    return area;
}

QRect FormButton::captionInk() const
{
    const QString shown = shownCaption(text());
    if (shown.trimmed().isEmpty())
        return {};
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFont font = captionFont();
    const QFontMetrics metrics(font);
    // The glyphs' reach above and below the baseline, and beside the lines' advances.
    const QRect glyphs = metrics.tightBoundingRect(shown);
    const int overhang = std::max(0, glyphs.right() + 1 - metrics.horizontalAdvance(shown));
    QRect ink;
    for (const bool pressed : {false, true}) {
        const QRect lines =
            metrics.boundingRect(captionPlace(option, font, pressed), kCaptionFlags, text());
        const int count =
            std::max(1, qRound(qreal(lines.height() + metrics.leading()) / metrics.lineSpacing()));
        const int firstBaseline = lines.top() + metrics.ascent();
        const int lastBaseline = firstBaseline + (count - 1) * metrics.lineSpacing();
        int bottom = lastBaseline + glyphs.bottom();
        if (text().contains(QLatin1Char('&')))
            bottom = std::max(bottom, lastBaseline + metrics.underlinePos() + metrics.lineWidth());
        ink |=
            QRect(QPoint(lines.left() + std::min(0, glyphs.left()), firstBaseline + glyphs.top()),
                  QPoint(lines.right() + overhang, bottom));
    }
    return ink;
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

    const QFont font = captionFont();
    p.setFont(font);
    style()->drawItemText(&p, captionPlace(option, font, isDown() || isChecked()), kCaptionFlags,
                          option.palette, isEnabled(), caption, QPalette::ButtonText);
    if (focused && !ringAround_) {
        QStyleOptionFocusRect ring;
        ring.QStyleOption::operator=(option);
        ring.rect = focusRect();
        p.drawPrimitive(QStyle::PE_FrameFocusRect, ring);
    }
}

void FormButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    const QRect ink = captionInk();
    ringAround_ = !ringInsideClears(focusRect(), ink);
    if (ringAround_)
        showRingAround(ring_, this, {ringInside(focusRect()), ink});
}

void FormButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    ringAround_ = false;
    hideRingAround(ring_);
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
