#include "app/desktop.h"
#include "app/programicon.h"
#include "app/windows.h"
#include "common/appinfo.h"
#include "forms/look.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(novantara::kTitle));
    // The program's own end rule replaces Qt's last-window rule.
    QApplication::setQuitOnLastWindowClosed(false);
    novantara::forms::applyLook(app);
    novantara::app::setProgramIcon(app);
    novantara::app::joinDesktop(app);

    novantara::WindowSet windows;
    windows.start();
    return QApplication::exec();
}
