#include "app/desktop.h"
#include "app/firstpaint.h"
#include "app/heap.h"
#include "app/programicon.h"
#include "app/windows.h"
#include "common/appinfo.h"
#include "forms/look.h"
#include "info/frmsplash.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(novantara::kTitle));
    // The program's own end rule replaces Qt's last-window rule.
    QApplication::setQuitOnLastWindowClosed(false);
    novantara::forms::applyLook(app);
    novantara::app::keepHeapLean(app);
    novantara::app::joinDesktop(app);

    novantara::WindowSet windows;
    windows.start();
    // The splash shows no icon; the main windows find it set.
    novantara::app::afterFirstPaint(windows.splash(),
                                    [&app] { novantara::app::setProgramIcon(app); });
    return QApplication::exec();
}
