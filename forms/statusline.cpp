#include "forms/statusline.h"

#include <QAccessibleObject>
#include <QWidget>
#include <QtGlobal>

#include <utility>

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
        // Orca 48 keeps names and learns the new one from this; none speaks it, as the line is
        // not where the focus is. Orca 43 asks for the name each time, and told of the change
        // asked some 14 questions more a draw, each a round trip through Qt's D-Bus thread.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
#endif
    }
    if (description == described_->accessibleDescription())
        return;
    described_->setAccessibleDescription(description);
    // Orca 43, with Qt 6.4, asks for the description each time. Orca 48, with Qt 6.8, keeps
    // what it first read until the control takes the focus again, and speaks a change it is
    // told of over the focused control, saying the call twice; told instead that the control
    // has the focus, which it still has, it reads the control afresh and says nothing.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A reader that has not read the description since it was last told holds no copy of it,
    // and asks afresh: telling it each draw made Orca 48 ask some 30 questions more a draw.
    if (described_->hasFocus() && std::exchange(read_, false)) {
        QAccessible::State focused;
        focused.focused = true;
        QAccessibleStateChangeEvent event(described_, focused);
        QAccessible::updateAccessibility(&event);
    }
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
