#include "common/appinfo.h"
#include "forms/look.h"
#include "forms/picturebox.h"
#include "info/frmabout.h"
#include "info/frmsplash.h"
#include "info/qtsysinfoplatform.h"
#include "support/fakeplatform.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using novantara::FrmAbout;
using novantara::FrmSplash;
using novantara::testing::FakePlatform;

namespace {

QWidget *splashControl(FrmSplash &splash, const char *name)
{
    return splash.findChild<QWidget *>(QString::fromUtf8(name));
}

} // namespace

class TestInfoWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { novantara::forms::applyLook(*qApp); }

    void aboutLoadsItsTexts();
    void aboutKeys_data();
    void aboutKeys();
    void aboutCloseBoxDestroys();
    void aboutRegainsFocusAfterItsMessage();
    void aboutOwnsItsMessage();

    void splashShowsTitleAndVersion();
    void splashKeys_data();
    void splashKeys();
    void splashClicks_data();
    void splashClicks();
};

void TestInfoWindows::aboutLoadsItsTexts()
{
    // Each load fills title and version, sizes the icon box to its picture, centres.
    FrmAbout about(std::make_unique<FakePlatform>());
    QCOMPARE(about.findChild<QLabel *>("lblTitle")->text(), QStringLiteral("Novantara"));
    QCOMPARE(about.findChild<QLabel *>("lblVersion")->text(),
             QStringLiteral("Version ") + QString::fromUtf8(novantara::kVersion));
    auto *icon = about.findChild<novantara::forms::PictureBox *>("picIcon");
    QVERIFY(icon->hasPicture());
    QCOMPARE(icon->picture().size(), QSize(32, 32));
    QCOMPARE(icon->size(), QSize(32, 32) + QSize(2, 2) * icon->frameWidth());
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY((about.geometry().center() - centre).manhattanLength() <= 2);
}

void TestInfoWindows::aboutKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("messages");
    QTest::newRow("Esc on OK") << "cmdOK" << int(Qt::Key_Escape) << 0 << true << 0;
    QTest::newRow("Esc on icon") << "picIcon" << int(Qt::Key_Escape) << 0 << true << 0;
    QTest::newRow("Esc on System Info") << "cmdSysInfo" << int(Qt::Key_Escape) << 0 << true << 0;
    QTest::newRow("Enter on OK") << "cmdOK" << int(Qt::Key_Return) << 0 << true << 0;
    QTest::newRow("Enter on icon") << "picIcon" << int(Qt::Key_Return) << 0 << true << 0;
    QTest::newRow("Enter on System Info") << "cmdSysInfo" << int(Qt::Key_Return) << 0 << false << 1;
    QTest::newRow("Alt+S") << "cmdOK" << int(Qt::Key_S) << int(Qt::AltModifier) << false << 1;
}

void TestInfoWindows::aboutKeys()
{
    // Esc closes whatever has the focus; Enter closes unless "System Info..." has it, where it
    // runs the launcher, as Alt+S does; the launcher leaves the window open.
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    QFETCH(int, messages);
    auto platform = std::make_unique<FakePlatform>();
    const auto shown = platform->messages;
    QPointer<FrmAbout> about = new FrmAbout(std::move(platform));
    about->show();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
    QWidget *target = about->findChild<QWidget *>(focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (closes) {
        QTRY_VERIFY(about.isNull());
    } else {
        // An access key presses its button with a short animation.
        QTRY_COMPARE(int(shown->size()), messages);
        QVERIFY(!about.isNull() && about->isVisible());
        delete about.data();
    }
    QCOMPARE(int(shown->size()), messages);
    if (messages)
        QCOMPARE(shown->front(),
                 std::make_pair(std::string("Novantara"),
                                std::string("System Information Is Unavailable At This Time")));
}

void TestInfoWindows::aboutCloseBoxDestroys()
{
    // The close box destroys the window, like OK; tab goes OK, icon, System Info.
    QPointer<FrmAbout> about = new FrmAbout(std::make_unique<FakePlatform>());
    about->show();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("picIcon"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdSysInfo"));
    about->close();
    QTRY_VERIFY(about.isNull());
}

void TestInfoWindows::aboutRegainsFocusAfterItsMessage()
{
    // When the launcher's message is closed, the About window is active again, so that Esc
    // still closes it, whichever window was active before it.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QPointer<FrmAbout> about = new FrmAbout(std::make_unique<FakePlatform>());
    about->show();
    QVERIFY(QTest::qWaitForWindowActive(about));
    bool answered = false;
    QTimer::singleShot(0, about, [&answered] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Return);
        answered = true;
    });
    other.activateWindow(); // the desktop's pick once the box is gone
    novantara::QtSysInfoPlatform().showMessage("Novantara",
                                               "System Information Is Unavailable At This Time");
    QVERIFY(answered);
    QTRY_COMPARE(QApplication::activeWindow(), about.data());
    QTest::keyClick(about, Qt::Key_Escape);
    QTRY_VERIFY(about.isNull());
}

void TestInfoWindows::aboutOwnsItsMessage()
{
    // The message of "System Info..." belongs to the About window even while another window is
    // active (a click can reach About before the desktop makes it active), so that window
    // managers keep it above About. Without a registry here the launcher always shows it.
    QPointer<FrmAbout> about = new FrmAbout();
    about->show();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QPointer<QWidget> owner;
    QString text;
    QTimer::singleShot(0, about, [&owner, &text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        owner = box->parentWidget();
        text = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    about->cmdSysInfo_Click();
    QCOMPARE(text, QStringLiteral("System Information Is Unavailable At This Time"));
    QCOMPARE(owner.data(), about.data());
    about->close();
    QTRY_VERIFY(about.isNull());
}

void TestInfoWindows::splashShowsTitleAndVersion()
{
    // Title and version are filled before the first show, each label as wide as its text.
    FrmSplash splash;
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    auto *version = splash.findChild<QLabel *>("lblVersion");
    auto *title = splash.findChild<QLabel *>("lblproductname");
    QCOMPARE(version->text(), QStringLiteral("Version ") + QString::fromUtf8(novantara::kVersion));
    QCOMPARE(title->text(), QStringLiteral("Novantara"));
    for (QLabel *label : {version, title}) {
        const int text = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->width() >= text && label->width() <= text + 4,
                 qPrintable(label->objectName()));
    }
}

void TestInfoWindows::splashKeys_data()
{
    // Each key with the text X gives it.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dismisses");
    const int none = Qt::NoModifier;
    const int alt = Qt::AltModifier;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "\x1b" << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << true;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << true;
    QTest::newRow("space") << int(Qt::Key_Space) << none << " " << true;
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << true;
    QTest::newRow("capital") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << true;
    QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << true;
    QTest::newRow("arrow") << int(Qt::Key_Left) << none << "" << false;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << "" << false;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << none << "" << false;
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << none << "" << false;
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << none << "" << false;
    // They type nothing on the design's platform, though X gives them a text.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "\x7f" << false;
    QTest::newRow("Alt+letter") << int(Qt::Key_A) << alt << "a" << false;
    QTest::newRow("Alt+digit") << int(Qt::Key_7) << alt << "7" << false;
}

void TestInfoWindows::splashKeys()
{
    // Keys that type a character dismiss the splash; the others do nothing.
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, dismisses);
    const auto press = [&](QWidget *target) {
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
    };
    FrmSplash splash;
    QSignalSpy dismissed(&splash, &FrmSplash::dismissed);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // Whatever inside has the focus, the window sees the key first.
    press(splashControl(splash, "lblWarning"));
    QCOMPARE(dismissed.count(), dismisses ? 1 : 0);
    // A key queued behind the first does not dismiss again; the window itself, which holds
    // the focus, judges a key alike.
    press(&splash);
    QCOMPARE(dismissed.count(), dismisses ? 1 : 0);
}

void TestInfoWindows::splashClicks_data()
{
    QTest::addColumn<QString>("control"); // "" for the window background
    QTest::addColumn<QPoint>("at");       // in the control, or in the window
    QTest::addColumn<bool>("dismisses");
    QTest::newRow("frame border") << "Frame1" << QPoint(0, 100) << true;
    QTest::newRow("frame, empty part") << "Frame1" << QPoint(200, 30) << true;
    QTest::newRow("picture") << "imgLogo" << QPoint(50, 80) << false;
    QTest::newRow("label text") << "lblWarning" << QPoint(5, 5) << false;
    QTest::newRow("label, empty part of its box") << "lblCopyright" << QPoint(155, 8) << false;
    QTest::newRow("band right of the frame") << "" << QPoint(515, 100) << false;
    QTest::newRow("band below the frame") << "" << QPoint(200, 300) << false;
}

void TestInfoWindows::splashClicks()
{
    // A click on the frame itself dismisses; on the picture, a label's box or the background
    // around the frame it does nothing.
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(bool, dismisses);
    FrmSplash splash;
    QSignalSpy dismissed(&splash, &FrmSplash::dismissed);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QWidget *target = control.isEmpty() ? splashControl(splash, "surface")
                                        : splashControl(splash, control.toUtf8().constData());
    QVERIFY(target);
    QVERIFY(target->rect().contains(at));
    QWidget *hit = target->childAt(at) ? target->childAt(at) : target;
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(target, at));
    QCOMPARE(dismissed.count(), dismisses ? 1 : 0);
}

QTEST_MAIN(TestInfoWindows)
#include "tst_infowindows.moc"
