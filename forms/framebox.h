#pragma once

#include <QFrame>

namespace novantara::forms {

// A caption-less group frame whose own surface takes clicks.
class FrameBox : public QFrame
{
    Q_OBJECT
public:
    explicit FrameBox(QWidget *parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace novantara::forms
