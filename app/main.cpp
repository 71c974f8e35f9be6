#include "app/desktop.h"
#include "app/firstpaint.h"
#include "app/heap.h"
#include "app/platform.h"
#include "app/programicon.h"
#include "app/windows.h"
#include "common/appinfo.h"
#include "forms/look.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    std::jthread fonts = novantara::app::startEarlyFonts();
    QApplication app(argc, argv);
    if (fonts.joinable())
        fonts.join();
    novantara::app::addShippedFonts();
    QApplication::setApplicationName(QString::fromUtf8(novantara::kTitle));
    // The program's own end rule replaces Qt's last-window rule.
    QApplication::setQuitOnLastWindowClosed(false);
    novantara::forms::applyLook(app);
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
