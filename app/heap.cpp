#include "app/heap.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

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
        if (auto *dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &HeapTrim::idle);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonRelease)
            pending_ = true;
        return QObject::eventFilter(watched, event);
    }

private:
    void idle()
    {
        // Only after what an operator did: the event loop blocks far more often than that.
        if (!pending_)
            return;
        pending_ = false;
        malloc_trim(0);
    }

    bool pending_ = false;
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
