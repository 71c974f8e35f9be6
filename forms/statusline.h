#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

class QWidget;

namespace novantara::forms {

// A window's status bar for screen readers only: one line that nothing draws, read when the
// operator asks for the status bar, and added to what a reader says of the control it
// describes when asked where the focus is. A change is told to no reader, so none says
// anything more of its own when it changes.
class StatusLine : public QObject
{
    Q_OBJECT
public:
    // The line stands among `parent`'s children; `described` is a control of that window.
    StatusLine(QWidget *parent, QWidget *described);

    QString text() const { return text_; }
    void setText(const QString &text);

    // The line that describes `widget`, if any: its description changes unannounced.
    static StatusLine *describing(const QObject *widget);
    // What the line is for screen readers, for the accessibility layer's factory.
    static QAccessibleInterface *lineInterface(StatusLine *line);

private:
    QWidget *described_;
    QString text_;
};

} // namespace novantara::forms
