/*
 * Paints a plain or rounded rectangle whose colours and border are fixed at construction.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace novantara::forms {

class Shape : public QWidget
{
    Q_OBJECT
public:
    Shape(bool rounded, QColor fill, QColor border, int borderWidth, QWidget *parent);

    QColor fill() const { return fill_; }
    int borderWidth() const { return borderWidth_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool rounded_;
    QColor fill_;
    QColor border_;
    // At 0 no outline is drawn and the fill reaches the widget's edges.
    int borderWidth_;
};

} // namespace novantara::forms
