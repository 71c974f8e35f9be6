#include "app/desktop.h"

#include "common/appinfo.h"
#include "forms/accessibility.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace novantara::app {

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

} // namespace novantara::app
