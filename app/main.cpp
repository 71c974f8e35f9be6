#include "app/startup.h"
#include "app/windowset.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    novantara::app::beforeApplication();
    novantara::app::QtArguments qt(argc, argv);
    QApplication app(qt.argc(), qt.argv());
    novantara::WindowSet windows;
    novantara::app::startUp(app, windows);
    return QApplication::exec();
}
