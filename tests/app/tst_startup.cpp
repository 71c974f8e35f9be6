/*
 * Runs the program's start-up once against a fresh window set, checks the application's properties
 * and the windows that exist while the splash waits, then dismisses the splash with a key and
 * checks what replaced it.
 */
#include "app/startup.h"
#include "app/windowset.h"
#include "common/appinfo.h"
#include "info/frmsplash.h"
#include "screens/draw/form1.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QTest>

using novantara::Screen;
using novantara::WindowSet;
using novantara::testing::betweenActions;

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void splashAloneThenTheDrawScreen();
};

void TestStartUp::splashAloneThenTheDrawScreen()
{
    // Start-up shows the splash alone; what it readies while the splash waits leaves no window
    // behind and makes none of the set's; the dismissal shows the draw screen with the icon.
    char name[] = "novantara";
    // The array ends in a null pointer as main's does, and the count of 1 passed below leaves it
    // out.
    char *argv[] = {name, nullptr};
    const novantara::app::BeforeApplication before(1, argv);
    WindowSet windows;
    novantara::app::startUp(*qApp, windows, before);
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Novantara"));
    QCOMPARE(QApplication::applicationVersion(), QString::fromUtf8(novantara::kVersion));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("novantara"));
    QVERIFY(!QApplication::quitOnLastWindowClosed());

    QVERIFY(QTest::qWaitForWindowExposed(&windows.splash()));
    // The icon may arrive only after startUp returns, so this polls while events run.
    QTRY_VERIFY(!QApplication::windowIcon().isNull());
    betweenActions();
    // topLevelWidgets lists hidden widgets too, so a window made and left unshown would fail here.
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{&windows.splash()});
    QVERIFY(!windows.exists(Screen::Draw) && !windows.exists(Screen::Board) &&
            !windows.exists(Screen::Sequence) && !windows.aboutExists());

    QTest::keyClick(&windows.splash(), Qt::Key_Space);
    betweenActions();
    QVERIFY(windows.exists(Screen::Draw) && windows.form1().isVisible());
    // A widget with no icon of its own reports the application's.
    QVERIFY(!windows.form1().windowIcon().isNull());
    QVERIFY(!windows.splashExists());
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
