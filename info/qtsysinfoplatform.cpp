#include "info/qtsysinfoplatform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

namespace novantara {

void QtSysInfoPlatform::showMessage(const std::string &title, const std::string &text)
{
    // The window that asked gets the focus back, not whichever one the desktop picks.
    const QPointer<QWidget> asking = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
    if (asking) {
        asking->raise();
        asking->activateWindow();
    }
}

} // namespace novantara
