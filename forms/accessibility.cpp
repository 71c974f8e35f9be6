#include "forms/accessibility.h"

#include "forms/announcer.h"
#include "forms/celltable.h"
#include "forms/formbutton.h"
#include "forms/framebox.h"
#include "forms/latebridge.h"
#include "forms/picturebox.h"
#include "forms/statusline.h"
#include "forms/textbox.h"
#include "forms/textboxaccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace novantara::forms {

namespace {

// A plain container: as Qt's, except that cells of a table are reached through their table,
// and a status line, which is no widget, stands among the children.
class ContainerAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QList<QObject *> children() const
    {
        QList<QObject *> out;
        for (QObject *o : widget()->children()) {
            if (qobject_cast<StatusLine *>(o))
                out.append(o);
            if (auto *w = qobject_cast<QWidget *>(o)) {
                if (w->isWindow())
                    continue;
                if (CellTable *table = CellTable::of(w)) {
                    if (!out.contains(table))
                        out.append(table);
                    continue;
                }
                out.append(w);
            }
        }
        return out;
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QObject *> all = children();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index])
                                                : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(children().indexOf(child->object())) : -1;
    }
};

// Where a caption's access key is marked: the one "&" that is not doubled, or -1.
qsizetype accessKeyAt(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return i;
        ++i;
    }
    return -1;
}

// A push button (none is checkable or opens a menu) as Qt's own interface shows one, and one
// thing more: when a status line describes it, it notes each time a reader reads its description,
// so the line knows whether a reader holds a copy that a change leaves behind. Which line, if any,
// is looked up as it is read, since a reader may ask for the button before the line is made.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    QPushButton *push() const { return qobject_cast<QPushButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        QString out;
        switch (t) {
        case QAccessible::Name: {
            out = widget()->accessibleName();
            if (out.isEmpty()) {
                out = button()->text();
                if (const qsizetype at = accessKeyAt(out); at >= 0)
                    out.remove(at, 1);
                out.replace(QStringLiteral("&&"), QStringLiteral("&"));
            }
            break;
        }
        case QAccessible::Accelerator:
            if (push() && push()->isDefault())
                out = QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
            else if (const qsizetype at = accessKeyAt(button()->text()); at >= 0)
                out = QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) +
                      button()->text().at(at + 1);
            break;
        case QAccessible::Description:
            if (StatusLine *line = StatusLine::describing(widget()))
                line->descriptionRead();
            break;
        default:
            break;
        }
        return out.isEmpty() ? QAccessibleWidget::text(t) : out;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        s.defaultButton = push() && push()->isDefault();
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (!widget()->isEnabled())
            return;
        if (action == pressAction())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        return action == pressAction() ? QStringList{button()->shortcut().toString()}
                                       : QStringList();
    }
};

// A picture box is a picture to a screen reader (not a frame, which readers take for a window),
// and says its name and what it shows, as it is asked.
class PictureBoxAccessible : public QAccessibleWidget
{
public:
    explicit PictureBoxAccessible(PictureBox *box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<PictureBox *>(widget())->spokenName();
        return QAccessibleWidget::text(t);
    }
};

// The one factory of the program's interfaces. Qt asks it once per class up an object's chain;
// each interface answers for its own class.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String(TextBox::staticMetaObject.className())) {
        auto *edit = static_cast<QLineEdit *>(object);
        if (CellTable *table = CellTable::of(edit))
            return table->cellInterface(edit);
        return new TextBoxAccessible(edit);
    }
    if (className == QLatin1String(FormButton::staticMetaObject.className()))
        return new ButtonAccessible(static_cast<FormButton *>(object));
    if (className == QLatin1String(PictureBox::staticMetaObject.className()))
        return new PictureBoxAccessible(static_cast<PictureBox *>(object));
    // A group frame is a group of controls, not the window that readers take a frame for.
    if (className == QLatin1String(FrameBox::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    if (className == QLatin1String(CellTable::staticMetaObject.className()))
        return CellTable::tableInterface(static_cast<CellTable *>(object));
    if (className == QLatin1String(StatusLine::staticMetaObject.className()))
        return StatusLine::lineInterface(static_cast<StatusLine *>(object));
    if (className == QLatin1String(Notice::staticMetaObject.className()))
        return Announcer::noticeInterface(static_cast<Notice *>(object));
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StatusBar);
    if (className == QLatin1String("QWidget") && object->metaObject() == &QWidget::staticMetaObject)
        return new ContainerAccessible(static_cast<QWidget *>(object));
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

// The platform's screen-reader bridge, as Qt reaches it when no handler is installed. Handed
// the event directly, so that ours stays installed and whatever the bridge raises meanwhile
// passes the filter too.
void toBridge(QAccessibleEvent *event)
{
    if (QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility *bridge = platform->accessibility())
            bridge->notifyAccessibilityUpdate(event);
}

// A box's text, caret and selection matter in the box that has the focus only: readers speak
// and follow none of them elsewhere, and read the text afresh when asked. A box's selection
// changes as the focus leaves it (dropped, or kept), and readers would speak "not selected"
// over the control that takes the focus. A read-out's text and caret change with each draw:
// told of them, Orca asked some 65 more questions a draw, each a round trip through Qt's
// D-Bus thread, and a draw cost the program twice the CPU it does now.
bool textElsewhere(QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextCaretMoved:
        return qobject_cast<QLineEdit *>(event->object()) &&
               event->object() != QApplication::focusWidget();
    default:
        return false;
    }
}

// Qt tells readers of a main window's activation twice: from the activation itself, and from a
// state change that carries the state of the moment before it. Orca takes that stale
// "deactivated", which comes first as the focus returns from its find dialog, for the focus
// leaving, and its find then searches nothing.
bool activationStateChange(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::StateChanged)
        return false;
    const auto *widget = qobject_cast<QWidget *>(event->object());
    return widget && widget->isWindow() &&
           static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().active;
}

// A control described by a status line has the line's text for its description, which a
// reader adds when asked where the focus is. Told of the change, readers would speak it over
// the focused control, saying again what was just announced.
bool statusDescription(QAccessibleEvent *event)
{
    return event->type() == QAccessible::DescriptionChanged &&
           StatusLine::describing(event->object());
}

void filter(QAccessibleEvent *event)
{
    if ((speakable(event->type()) && inHiddenWindow(event)) || textElsewhere(event) ||
        activationStateChange(event) || statusDescription(event))
        return;
    if (next)
        next(event);
    else
        toBridge(event);
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        next = QAccessible::installUpdateHandler(&filter);
        followLateBridge();
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace novantara::forms
