#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace novantara::forms {

// The notice a screen reader presents where Qt has no announcements of its own. Its sentence is
// the one line of text it holds, which is what braille and the reader's history show.
class Notice : public QWidget
{
    Q_OBJECT
public:
    Notice(QWidget *parent, QAccessible::Id textId);

    const QAccessible::Id textId; // the text it holds, for the accessibility layer
};

// An invisible presence that screen readers announce a sentence from each time it is given
// one, without a role word before it. Nothing is drawn and it takes no clicks or focus. How the
// sentence reaches readers is what the Qt it is built with offers, chosen once in CMake: an
// accessible announcement from Qt 6.8 on (announcer_announcement.cpp), a notification that
// appears holding the sentence before (announcer_notice.cpp).
class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);
    ~Announcer() override;

    // Given to readers at once, to say now or after what they are saying; only while the window
    // is showing, so a hidden window stays silent.
    void announce(const QString &sentence);
    QString sentence() const { return sentence_; }
    // What a notice is for screen readers, for the accessibility layer's factory.
    static QAccessibleInterface *noticeInterface(Notice *notice);

private:
    struct Channel;
    std::unique_ptr<Channel> channel_;
    QString sentence_;
};

// The sentence that an accessibility event about to reach the readers announces, when it is
// one of an announcer's.
std::optional<QString> announcedSentence(QAccessibleEvent *event);

} // namespace novantara::forms
