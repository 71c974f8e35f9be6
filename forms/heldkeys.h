#pragma once

// A key held down presses once. The X server repeats a held key as a release and a press that
// carry the same time; Qt marks such a pair as a repeat only when the press has already reached
// it by the time it handles the release, which on a busy machine it often has not. The pair
// then arrives as a real release and a real press, and every button would press again.
//
// Installed on the application, this filter hands such a press on marked as the repeat it is,
// and keeps it from firing a shortcut, so buttons, menus and shortcuts see one press per hold.
// A press that comes any later than its release, however soon, is a press of its own.

#include <QObject>

namespace novantara::forms {

class HeldKeys : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Release
    {
        int key = 0;
        quint32 scanCode = 0;
        quint64 at = 0; // the window system's time; 0 when it gave none
    };
    Release last_;
};

} // namespace novantara::forms
