#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace novantara::forms {

// The notice a screen reader presents. Its sentence is the one line of text it holds, which is
// what braille and the reader's history show.
class Notice : public QWidget
{
    Q_OBJECT
public:
    explicit Notice(QWidget *parent);
};

// An invisible status bar that screen readers announce a notice of each time it is given a
// sentence, without a role word before it. Nothing is drawn and it takes no clicks or focus.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);
    ~Announcer() override;

    // Spoken at once, over what was being said; only while the window is showing, so a hidden
    // window stays silent.
    void announce(const QString &sentence);
    QString sentence() const { return sentence_; }
    Notice *notice() const { return notice_; }
    // The notice's text, for the accessibility layer.
    QAccessible::Id textId() const { return textId_; }
    // What a notice is for screen readers, for the accessibility layer's factory.
    static QAccessibleInterface *noticeInterface(Notice *notice);

private:
    Notice *notice_;
    QString sentence_;
    QAccessible::Id textId_;
};

} // namespace novantara::forms
