// The least a Qt Widgets program costs to show one window: the yardstick for the program's
// start-up time and memory. Same size as the splash window, frameless like it.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(533, 334);
    window.show();
    return QApplication::exec();
}
