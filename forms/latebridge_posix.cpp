#include "forms/latebridge.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace novantara::forms {

namespace {

// AT-SPI readers hear of a window from its activation, which Qt sends only once its bridge is
// connected. A bridge that connects later (its bus slower than the window manager on a busy
// machine) missed it, and Orca said nothing of the window until the next key. Tells it where
// the focus is, as the activation would have; queued, since the bridge connects only after
// telling its observers.
class LateBridge : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (QWidget *focus = QApplication::focusWidget()) {
                    QAccessibleEvent event(focus, QAccessible::Focus);
                    QAccessible::updateAccessibility(&event);
                }
            },
            Qt::QueuedConnection);
    }
};

} // namespace

void followLateBridge()
{
    static LateBridge observer;
    QAccessible::installActivationObserver(&observer);
}

} // namespace novantara::forms
