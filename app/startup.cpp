#include "app/startup.h"

#include "app/firstpaint.h"
#include "app/windowset.h"
#include "common/appinfo.h"
#include "forms/accessibility.h"
#include "forms/look.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace novantara::app {

namespace {

// What the desktop and its helpers expect of the program: Qt's own texts in Italian, the
// name and version that task bars match to the menu entry, and screen readers kept quiet
// about the windows that are not showing.
void joinDesktop(QApplication &app)
{
    // The whole interface is Italian, so Qt's menus and buttons are too, whatever the locale.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_it"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;

    QGuiApplication::setDesktopFileName(QStringLiteral("novantara"));
    QApplication::setApplicationVersion(QString::fromUtf8(kVersion));
    forms::quietHiddenWindows();
}

} // namespace

void startUp(QApplication &app, WindowSet &windows)
{
    QApplication::setApplicationName(QString::fromUtf8(kTitle));
    // The program's own end rule replaces Qt's last-window rule.
    QApplication::setQuitOnLastWindowClosed(false);
    // The style and the faces; the system colours are the desktop theme's, where it has one.
    forms::applyLook(app, forms::PlatformPalette());
    joinDesktop(app);

    windows.start();
    // What only the main windows need is readied while the splash waits for the operator.
    afterFirstPaint(windows.splash(), [&app] {
        // All three images of the .ico: the platform picks the one that fits.
        app.setWindowIcon(QIcon(QStringLiteral(":/icons/novantara.ico")));
        Form1::warmUp();
        Form2::warmUp();
        Form3::warmUp();
    });
}

} // namespace novantara::app
