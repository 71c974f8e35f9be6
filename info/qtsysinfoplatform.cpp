#include "info/qtsysinfoplatform.h"

#include "forms/dialogframe.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QString>

namespace novantara {

namespace {

// Openbox offers to minimise any dialog, whatever it asks (forms/dialogframe.h), and takes
// its owner down with it. Minimised, a modal box would leave every window refusing input
// and none to answer: it comes back at once, in front.
class StaysOnScreen : public QObject
{
public:
    explicit StaysOnScreen(QWidget *box) : QObject(box), box_(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == box_ && event->type() == QEvent::WindowStateChange && box_->isMinimized())
            // Once the window manager is done with the change it reports.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    box_->setWindowState(box_->windowState() & ~Qt::WindowMinimized);
                    box_->show();
                    box_->raise();
                    box_->activateWindow();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QWidget *box_;
};

} // namespace

void QtSysInfoPlatform::showMessage(const std::string &title, const std::string &text)
{
    // The window that asked gets the focus back, not whichever one the desktop picks. Under
    // Mutter 48 a click on About's button could come before About was made active.
    const QPointer<QWidget> asking = owner_ ? owner_.data() : QApplication::activeWindow();
    // Owned by that window, which window managers then keep it above (without an owner Qt
    // names the program's hidden group leader, and the box can fall behind the window).
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, asking);
    forms::offerCloseOnly(box);
    new StaysOnScreen(&box); // owned by the box
    box.exec();
    if (asking) {
        asking->raise();
        asking->activateWindow();
    }
}

} // namespace novantara
