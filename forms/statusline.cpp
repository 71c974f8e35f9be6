#include "forms/statusline.h"

#include <QAccessibleObject>
#include <QWidget>
#include <QtGlobal>

namespace novantara::forms {

namespace {

class StatusLineAccessible : public QAccessibleObject
{
public:
    explicit StatusLineAccessible(StatusLine *line) : QAccessibleObject(line) {}

    QWidget *host() const { return static_cast<QWidget *>(object()->parent()); }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<StatusLine *>(object())->text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    // Showing with its window: readers look only for a status bar that shows. It has no
    // place on the screen, so a review of the screen passes it by.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !host()->isVisible();
        return s;
    }
    QRect rect() const override { return QRect(); }
};

} // namespace

StatusLine::StatusLine(QWidget *parent, QWidget *described) : QObject(parent), described_(described)
{}

void StatusLine::setText(const QString &text, const QString &description)
{
    if (text != text_) {
        text_ = text;
        // A reader that keeps names learns the new one; none speaks it, as the line is not
        // where the focus is.
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    // Orca 43, with Qt 6.4, asks for the description each time; Orca 48, with Qt 6.8, keeps
    // what it was first given, and speaks any change it is told of over the focused control,
    // saying the call twice. There the description stays empty rather than stale, and the
    // call is in the status bar alone.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    described_->setAccessibleDescription(description);
#else
    Q_UNUSED(description);
#endif
}

StatusLine *StatusLine::describing(const QObject *widget)
{
    if (!widget || !widget->parent())
        return nullptr;
    for (StatusLine *line :
         widget->parent()->findChildren<StatusLine *>(QString(), Qt::FindDirectChildrenOnly))
        if (line->described_ == widget)
            return line;
    return nullptr;
}

QAccessibleInterface *StatusLine::lineInterface(StatusLine *line)
{
    return new StatusLineAccessible(line);
}

} // namespace novantara::forms
