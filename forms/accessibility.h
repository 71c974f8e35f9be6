#pragma once

// What screen readers hear beyond the controls' names: spoken notices, and silence from the
// windows that are not showing.

#include <QString>
#include <QWidget>

namespace novantara::forms {

// An invisible child that screen readers announce as a notification each time it is given a
// sentence. Nothing is drawn and it takes no clicks or focus.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    // Spoken only while the window is showing; a hidden window stays silent.
    void announce(const QString &sentence);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs, once, a filter in front of the screen-reader bridge that drops what would be
// spoken about controls of a window that is not showing: text, name, value and selection
// changes. The tree's own events (created, shown, hidden, destroyed) still pass, so a reader's
// picture of the windows stays right. An update handler installed earlier (a test's) gets what
// passes instead of the bridge.
void quietHiddenWindows();

} // namespace novantara::forms
