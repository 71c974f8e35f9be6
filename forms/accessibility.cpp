#include "forms/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

namespace novantara::forms {

namespace {

class AnnouncerAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncerAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

QAccessibleInterface *announcerFactory(const QString &, QObject *object)
{
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new AnnouncerAccessible(announcer);
    return nullptr;
}

bool speakable(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::ValueChanged:
    case QAccessible::Alert:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
        return true;
    default:
        return false;
    }
}

bool inHiddenWindow(QAccessibleEvent *event)
{
    QObject *object = event->object();
    if (!object)
        if (QAccessibleInterface *iface = event->accessibleInterface())
            object = iface->object();
    const auto *widget = qobject_cast<QWidget *>(object);
    return widget && !widget->window()->isVisible();
}

// The handler that was there before ours; none means the platform's bridge.
QAccessible::UpdateHandler next = nullptr;

void filter(QAccessibleEvent *event)
{
    if (speakable(event->type()) && inHiddenWindow(event))
        return;
    if (next) {
        next(event);
        return;
    }
    // Qt hands events to the bridge only while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&filter);
}

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    static const bool registered = (QAccessible::installFactory(&announcerFactory), true);
    Q_UNUSED(registered);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    lower();
    hide();
    window()->installEventFilter(this);
}

bool Announcer::eventFilter(QObject *watched, QEvent *event)
{
    // Shown again with its window, the last notice would be spoken a second time.
    if (watched == window() && event->type() == QEvent::Hide)
        hide();
    return QWidget::eventFilter(watched, event);
}

void Announcer::announce(const QString &sentence)
{
    if (!window()->isVisible())
        return;
    // Readers speak a notification when it appears, with the name it has then.
    hide();
    setAccessibleName(sentence);
    show();
}

void quietHiddenWindows()
{
    static const bool installed = (next = QAccessible::installUpdateHandler(&filter), true);
    Q_UNUSED(installed);
}

} // namespace novantara::forms
