// The least a Qt Widgets program costs to show a window the size of the splash window,
// frameless like it: with one bold label painted, the floor for any window with text, or with
// no text at all (--no-text), which never pays for Qt's first text.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool text = !(argc > 1 && std::strcmp(argv[1], "--no-text") == 0);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(533, 334);
    if (text) {
        // The splash's title, where the splash paints it.
        auto *label = new QLabel(QStringLiteral("Novantara"), &window);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(32.4);
        font.setBold(true);
        label->setFont(font);
        label->move(180, 82);
    }
    window.show();
    return QApplication::exec();
}
