#pragma once

// What tests of the real windows share: the event loop's work between two operator actions,
// a click on a named button, a working directory changed for one scope, and what a widget
// paints.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace novantara::testing {

// What the widget paints, as the screen would show it.
inline QImage picture(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels where two pictures of the same size differ.
inline QRect differing(const QImage &a, const QImage &b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Runs what the event loop would run between two operator actions: until the queue is empty,
// work posted by that work and deferred deletes included.
inline void betweenActions()
{
    QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher();
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// Clicks the window's button of that name; a name the window lacks fails the test.
inline void clickButton(const QWidget &window, const char *name)
{
    auto *button = window.findChild<QPushButton *>(QString::fromUtf8(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Changes the working directory for one scope; a failing check that returns early restores it.
class CurrentDir
{
public:
    explicit CurrentDir(const QString &dir) : saved_(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~CurrentDir() { QDir::setCurrent(saved_); }
    CurrentDir(const CurrentDir &) = delete;
    CurrentDir &operator=(const CurrentDir &) = delete;

private:
    QString saved_;
};

} // namespace novantara::testing
