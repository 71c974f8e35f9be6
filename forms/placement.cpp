#include "forms/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace novantara::forms {

namespace {

// Where a window's frame goes on the available area: centred, but never above or left of
// it, so that a window larger than the area has its title bar on screen.
QPoint framePlace(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return window->pos();
    const QRect area = screen->availableGeometry();
    const QSize frame = window->frameGeometry().size();
    const auto place = [](int start, int room, int length) {
        return start + std::max(0, (room - length) / 2);
    };
    return {place(area.left(), area.width(), frame.width()),
            place(area.top(), area.height(), frame.height())};
}

// The window manager adds its frame only once a window is on screen, so the frame a window
// was centred with before that was its bare client area. Watches the window until its frame is
// known, places it again with that frame, and goes.
class FramePlacer : public QObject
{
public:
    explicit FramePlacer(QWidget *window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The first of these events to see the frame comes before the operator can move the
        // window: the frame is added when the window is shown, or soon after.
        if (watched == window_ &&
            (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
            window_->isVisible() && window_->frameGeometry().size() != window_->size()) {
            window_->removeEventFilter(this);
            window_->move(framePlace(window_));
            deleteLater();
        }
        return false;
    }

private:
    QWidget *window_;
};

} // namespace

void centre(QWidget *window)
{
    window->move(framePlace(window));
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
        window->frameGeometry().size() == window->size())
        new FramePlacer(window); // owned by the window
}

} // namespace novantara::forms
