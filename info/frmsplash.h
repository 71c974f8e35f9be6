#pragma once

// The splash panel shown at start-up; any key that types a character, or a click on its
// frame, makes it give way to the draw screen.

#include "forms/layout.h"

#include <QFrame>
#include <span>

namespace novantara {

class FrmSplash : public QFrame
{
    Q_OBJECT
public:
    explicit FrmSplash(QWidget *parent = nullptr);

    // The table the window is built from, its rows front to back.
    static std::span<const forms::Control> layout();

    void Frame1_Click();

signals:
    // The window set hides the splash, shows the draw screen and destroys the splash once that
    // screen is painted (app/windowset.cpp says why).
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    void Form_KeyPress();
    void dismiss();

    QWidget *surface_;
    bool dismissed_ = false;
};

} // namespace novantara
