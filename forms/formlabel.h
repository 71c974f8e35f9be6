#pragma once

#include <QLabel>

namespace novantara::forms {

// A label owns the clicks inside its box, so they never reach the window behind it.
class FormLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FormLabel(QWidget *parent) : FormLabel(QString(), parent) {}
    FormLabel(const QString &text, QWidget *parent);

signals:
    void clicked();
};

} // namespace novantara::forms
