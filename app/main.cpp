#include "app/platform.h"
#include "app/startup.h"
#include "app/windowset.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything that may have a line to say or that an installer would find open.
    novantara::app::routeMessages();
    novantara::app::announcePresence();
    novantara::app::BeforeApplication before(argc, argv);
    QApplication app(before.argc(), before.argv());
    novantara::WindowSet windows;
    novantara::app::startUp(app, windows, before);
    return QApplication::exec();
}
