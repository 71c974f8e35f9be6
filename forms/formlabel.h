#pragma once

#include <QLabel>

namespace novantara::forms {

// A label owns the clicks inside its box, so they never reach the window behind it.
class FormLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace novantara::forms
