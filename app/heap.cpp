#include "app/heap.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace novantara::app {

namespace {

#ifdef __GLIBC__
class HeapTrim : public QObject
{
public:
    explicit HeapTrim(QCoreApplication &app) : QObject(&app)
    {
        app.installEventFilter(this);
        // Once the operator pauses: a trim as soon as the loop waits would run while the
        // window system is still bringing the answer to screen, and delay its paint.
        quiet_.setSingleShot(true);
        quiet_.setInterval(kPause);
        connect(&quiet_, &QTimer::timeout, this, [] { malloc_trim(0); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only after what an operator did: nothing else frees much.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonRelease)
            quiet_.start();
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kPause = 250; // ms

    QTimer quiet_;
};
#endif

} // namespace

void keepHeapLean([[maybe_unused]] QCoreApplication &app)
{
#ifdef __GLIBC__
    // A fixed threshold: glibc raises it after the first large free, and every later picture
    // would then be cut from the heap and leave a hole there.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    new HeapTrim(app); // owned by the application
#endif
}

} // namespace novantara::app
