/*
 * Runs work once, after a window's first paint or when it hides, through an event filter that the
 * window owns and that deletes itself afterwards.
 */
#include "app/firstpaint.h"

#include <QEvent>
#include <QWidget>
#include <utility>

namespace novantara::app {

namespace {

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget &window, std::function<void()> work)
        : QObject(&window), window_(window), work_(std::move(work))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window_) {
            // Queued, so that the paint reaches the screen before the work starts.
            if (event->type() == QEvent::Paint)
                QMetaObject::invokeMethod(this, &FirstPaint::run, Qt::QueuedConnection);
            else if (event->type() == QEvent::Hide)
                run();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        // Several paints can each queue a call before the first one runs, and a hide can come
        // first; later calls find work_ empty.
        if (!work_)
            return;
        window_.removeEventFilter(this);
        // Held locally, so the function survives even if the work destroys the window and this
        // object with it.
        const std::function<void()> work = std::exchange(work_, nullptr);
        deleteLater();
        work();
    }

    QWidget &window_;
    std::function<void()> work_;
};

} // namespace

void afterFirstPaint(QWidget &window, std::function<void()> work)
{
    new FirstPaint(window, std::move(work)); // owned by the window
}

} // namespace novantara::app
