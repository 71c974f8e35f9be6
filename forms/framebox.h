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
};

} // namespace novantara::forms
