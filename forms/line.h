#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

namespace novantara::forms {

class Line : public QWidget
{
    Q_OBJECT
public:
    // The points are in the parent's coordinates; the widget covers them with the pen.
    Line(QPoint from, QPoint to, QColor colour, int width, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint from_;
    QPoint to_;
    QColor colour_;
    int width_;
};

} // namespace novantara::forms
