/*
 * Keeps one image and paints it inside a sunken, focusable frame. fitToPicture and paintEvent both
 * measure it in logical pixels times layoutScale(), so box and drawing agree. setPicture only
 * schedules a repaint; call fitToPicture after it when the size must follow.
 */
#include "forms/picturebox.h"

#include "forms/focusring.h"
#include "forms/layout.h"

#include <QPainter>

namespace novantara::forms {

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
    // A 200 by 100 pixel picture of ratio 2 counts as 100 by 50, and as 150 by 75 at a layout
    // scale of 1.5.
    const QSize logical = (picture_.deviceIndependentSize() * layoutScale()).toSize();
    resize(logical.width() + border, logical.height() + border);
}

QString PictureBox::spokenName() const
{
    const QString name = accessibleName();
    // With no content the name stands alone, without a trailing comma.
    if (spokenContent_.isEmpty())
        return name;
    return name.isEmpty() ? spokenContent_ : name + QStringLiteral(", ") + spokenContent_;
}

void PictureBox::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    showRingAround(ring_, this, {contentsRect(), {}});
}

void PictureBox::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    hideRingAround(ring_);
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (picture_.isNull())
        return;
    QPainter p(this);
    const QRect inside = contentsRect();
    // Keeps a picture larger than the box from painting over the border.
    p.setClipRect(inside);
    // A high-density picture on a screen of another ratio (2x on 1.5) is resampled, not
    // thinned out pixel by pixel.
    if (!qFuzzyCompare(picture_.devicePixelRatio(), devicePixelRatioF()))
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const double scale = layoutScale(); scale != 1) {
        // Drawn at the layout's scale, which Qt's pixel ratio does not carry.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(inside.topLeft(), picture_.deviceIndependentSize() * scale), picture_);
        return;
    }
    // Qt applies the picture's own pixel ratio here, so no target size is needed.
    p.drawImage(inside.topLeft(), picture_);
}

} // namespace novantara::forms
