#include "app/startup.h"
#include "app/windowset.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    novantara::WindowSet windows;
    novantara::app::startUp(app, windows);
    return QApplication::exec();
}
