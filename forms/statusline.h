#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

class QWidget;

namespace novantara::forms {

// A window's status bar for screen readers only: one line that nothing draws, read when the
// operator asks for the status bar, and a description of one control, added to what a reader
// says of it when asked where the focus is. The two differ: Orca leaves out a status bar that
// says what the focused control's description says. No reader is told of a change in words it
// would speak, so none says anything more of its own when they change.
class StatusLine : public QObject
{
    Q_OBJECT
public:
    // The line stands among `parent`'s children; `described` is a control of that window.
    StatusLine(QWidget *parent, QWidget *described);

    QString text() const { return text_; }
    void setText(const QString &text, const QString &description);

    // The line that describes `widget`, if any: its description changes unannounced.
    static StatusLine *describing(const QObject *widget);
    // What the line is for screen readers, for the accessibility layer's factory.
    static QAccessibleInterface *lineInterface(StatusLine *line);
    // A reader has read the description, and may keep what it read.
    void descriptionRead() { read_ = true; }

private:
    QWidget *described_;
    QString text_;
    bool read_ = true; // since the last time readers were told to read afresh
};

} // namespace novantara::forms
