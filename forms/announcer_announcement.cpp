#include "forms/announcer.h"

#include <QAccessible>

namespace novantara::forms {

// Qt hands the announcement to the reader as one: no object to show, no role word.
struct Announcer::Channel
{
};

Announcer::Announcer(QWidget *parent) : QWidget(parent), channel_(std::make_unique<Channel>())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

Announcer::~Announcer() = default;

// No notice is ever made here.
QAccessibleInterface *Announcer::noticeInterface(Notice *)
{
    return nullptr;
}

void Announcer::announce(const QString &sentence)
{
    if (!window()->isVisible())
        return;
    sentence_ = sentence;
    // Polite, so a reader that queues lets the call before finish. Orca 48 queues them whatever
    // the level and stops at the next key press, which the sentence itself allows for.
    QAccessibleAnnouncementEvent event(window(), sentence);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
}

std::optional<QString> announcedSentence(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Announcement)
        return std::nullopt;
    return static_cast<QAccessibleAnnouncementEvent *>(event)->message();
}

} // namespace novantara::forms
