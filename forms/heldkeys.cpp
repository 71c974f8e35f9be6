#include "forms/heldkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace novantara::forms {

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->isAutoRepeat() || key->timestamp() == 0)
        return false;
    if (type == QEvent::KeyRelease) {
        last_ = {key->key(), key->nativeScanCode(), key->timestamp()};
        return false;
    }
    const bool repeat = key->timestamp() == last_.at && key->key() == last_.key &&
                        key->nativeScanCode() == last_.scanCode;
    if (!repeat)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claimed for the focused control, the press goes on as a key event, not a shortcut.
        key->accept();
        return true;
    }
    QKeyEvent again(type, key->key(), key->modifiers(), key->nativeScanCode(),
                    key->nativeVirtualKey(), key->nativeModifiers(), key->text(), true,
                    key->count(), key->device());
    again.setTimestamp(key->timestamp());
    QCoreApplication::sendEvent(watched, &again);
    // The copy has gone the whole way up the parents already.
    key->accept();
    return true;
}

} // namespace novantara::forms
