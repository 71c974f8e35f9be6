#include "forms/widgets.h"

#include "forms/focusring.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace novantara::forms {

namespace {

// A click is a left press and release over the same control.
bool releasedInside(const QMouseEvent *event, const QWidget *widget)
{
    return event->button() == Qt::LeftButton &&
           widget->rect().contains(event->position().toPoint());
}

} // namespace

void FormLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void FormLabel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (releasedInside(event, this))
        emit clicked();
}

void FormLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

Shape::Shape(bool rounded, QColor fill, QColor border, int borderWidth, QWidget *parent)
    : QWidget(parent), rounded_(rounded), fill_(fill), border_(border), borderWidth_(borderWidth)
{
    // Shapes are decoration: clicks fall through to what lies behind them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, rounded_);
    // The border lies inside the box, as the layout measures it.
    const qreal inset = borderWidth_ / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setBrush(fill_);
    if (borderWidth_ > 0)
        p.setPen(QPen(border_, borderWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    else
        p.setPen(Qt::NoPen);
    if (rounded_) {
        const qreal radius = std::min(box.width(), box.height()) / 8.0;
        p.drawRoundedRect(box, radius, radius);
    } else {
        p.drawRect(box);
    }
}

Line::Line(QPoint from, QPoint to, QColor colour, int width, QWidget *parent)
    : QWidget(parent), colour_(colour), width_(std::max(1, width))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect span = QRect(from, to).normalized().adjusted(0, 0, width_, width_);
    setGeometry(span);
    from_ = from - span.topLeft();
    to_ = to - span.topLeft();
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    // A pen of width w covers w pixel rows below or beside the line, as the old GDI lines did.
    const QRect band = QRect(from_, to_).normalized().adjusted(0, 0, width_ - 1, width_ - 1);
    p.drawRect(band);
}

int variantScale(qreal devicePixelRatio, int finest)
{
    // A little slack, so that 2.0000001 is still a 2x screen.
    const int scale = static_cast<int>(std::ceil(devicePixelRatio - 0.01));
    return std::clamp(scale, 1, finest);
}

PictureBox::PictureBox(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

void PictureBox::clear()
{
    setPicture(QImage());
}

void PictureBox::fitToPicture()
{
    const int border = frameWidth() * 2;
    const QSize logical = picture_.deviceIndependentSize().toSize();
    resize(logical.width() + border, logical.height() + border);
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (picture_.isNull() && !hasFocus())
        return;
    QPainter p(this);
    if (!picture_.isNull()) {
        const QRect inside = contentsRect();
        p.save();
        p.setClipRect(inside);
        // A high-density picture on a screen of another ratio (2x on 1.5) is resampled, not
        // thinned out pixel by pixel.
        if (!qFuzzyCompare(picture_.devicePixelRatio(), devicePixelRatioF()))
            p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(inside.topLeft(), picture_);
        p.restore();
    }
    drawFocusRingInside(p, this, frameWidth(), palette().color(backgroundRole()));
}

ImageBox::ImageBox(QWidget *parent) : FormLabel(parent)
{
    setScaledContents(true);
}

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

FrameBox::FrameBox(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}

void FrameBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void FrameBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (releasedInside(event, this))
        emit clicked();
}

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
