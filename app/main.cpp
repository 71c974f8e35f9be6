/*
 * Sets up and runs the program; locals die in reverse order, so `before` outlives the application.
 */
#include "app/startup.h"
#include "app/windowset.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    novantara::app::BeforeApplication before(argc, argv);
    QApplication app(before.argc(), before.argv());
    novantara::WindowSet windows;
    novantara::app::startUp(app, windows, before);
    return QApplication::exec();
}
