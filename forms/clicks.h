#pragma once

#include <QMouseEvent>
#include <QObject>
#include <QWidget>

namespace novantara::forms {

// A click is a left press and release over the same control.
inline bool releasedInside(const QMouseEvent *event, const QWidget *widget)
{
    return event->button() == Qt::LeftButton &&
           widget->rect().contains(event->position().toPoint());
}

// Makes a control own the presses inside its box, so that they never reach the window behind
// it, and tells it of each click. Owned by the control.
template <class Clicked> class ClickCapture : public QObject
{
public:
    ClickCapture(QWidget *control, Clicked clicked)
        : QObject(control), control_(control), clicked_(std::move(clicked))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != control_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            event->accept();
            return true;
        case QEvent::MouseButtonRelease:
            event->accept();
            if (releasedInside(static_cast<QMouseEvent *>(event), control_))
                clicked_();
            return true;
        default:
            return false;
        }
    }

private:
    QWidget *control_;
    Clicked clicked_;
};

} // namespace novantara::forms
