#include "forms/announcer.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace novantara::forms {

namespace {

// A notice holds one line of text: its sentence, read when the notice appears. Changing it
// is no event of its own.
class NoticeAccessible : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(Notice *notice) : QAccessibleWidget(notice, QAccessible::Notification)
    {}

    Announcer *announcer() const { return static_cast<Announcer *>(widget()->parentWidget()); }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::accessibleInterface(announcer()->textId()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child == this->child(0) ? 0 : -1;
    }
};

class NoticeTextAccessible : public QAccessibleInterface
{
public:
    explicit NoticeTextAccessible(Announcer *announcer) : announcer_(announcer) {}

    bool isValid() const override { return !announcer_.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return announcer_ ? announcer_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return announcer_ ? QAccessible::queryAccessibleInterface(announcer_->notice()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && announcer_ ? announcer_->sentence() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<Announcer> announcer_;
};

} // namespace

Notice::Notice(QWidget *parent) : QWidget(parent) {}

QAccessibleInterface *Announcer::noticeInterface(Notice *notice)
{
    return new NoticeAccessible(notice);
}

Announcer::Announcer(QWidget *parent)
    : QWidget(parent), notice_(new Notice(this)),
      textId_(QAccessible::registerAccessibleInterface(new NoticeTextAccessible(this)))
{
    // Never shown: readers learn of each notice from the event alone, and nothing that is
    // shown with the window can make them speak an old one again.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

Announcer::~Announcer()
{
    QAccessible::deleteAccessibleInterface(textId_);
}

void Announcer::announce(const QString &sentence)
{
    if (!window()->isVisible())
        return;
    sentence_ = sentence;
    // Readers speak a notification when it is said to appear, with the text it holds then.
    QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace novantara::forms
