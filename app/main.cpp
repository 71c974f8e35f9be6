#include "app/desktop.h"
#include "app/earlyfonts.h"
#include "app/firstpaint.h"
#include "app/heap.h"
#include "app/programicon.h"
#include "app/windows.h"
#include "common/appinfo.h"
#include "forms/heldkeys.h"
#include "forms/look.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    std::jthread fontconfig = novantara::app::startFontconfig();
    QApplication app(argc, argv);
    fontconfig.join();
    QApplication::setApplicationName(QString::fromUtf8(novantara::kTitle));
    // The program's own end rule replaces Qt's last-window rule.
    QApplication::setQuitOnLastWindowClosed(false);
    novantara::forms::applyLook(app);
    // A held key presses once, however busy the machine.
    app.installEventFilter(new novantara::forms::HeldKeys(&app));
    novantara::app::keepHeapLean(app);
    novantara::app::joinDesktop(app);

    novantara::WindowSet windows;
    windows.start();
    // What only the main windows need is readied while the splash waits for the operator.
    novantara::app::afterFirstPaint(windows.splash(), [&app] {
        novantara::app::setProgramIcon(app);
        novantara::Form1::warmUp();
        novantara::Form2::warmUp();
        novantara::Form3::warmUp();
    });
    return QApplication::exec();
}
