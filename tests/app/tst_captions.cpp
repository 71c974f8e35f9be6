/*
 * Checks that button captions are painted inside the focus rectangle and at the size their font
 * asks for. Both tests run over the same four windows, and each row carries a function that makes
 * a window, so every run builds a fresh one and destroys it at its end. The place of a caption is
 * measured by comparing pictures of the button with and without its text.
 */
#include "forms/formbutton.h"
#include "forms/look.h"
#include "info/frmabout.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QTest>
#include <functional>
#include <memory>

using novantara::forms::FormButton;

using novantara::testing::differing;
using novantara::testing::picture;

namespace {

using Make = std::function<std::unique_ptr<QWidget>()>;

} // namespace

// addColumn() and QFETCH need the type known to Qt's meta-type system; the macro specialises a
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Make)

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so the look is in place before the first window is made.
    void initTestCase() { novantara::forms::applyLook(*qApp); }

    void captionsStayInsideTheFocusRectangle_data();
    void captionsStayInsideTheFocusRectangle();
    // Qt Test finds a test's rows by its name with _data added, so this forwards to the rows of
    // the other test.
    void captionsAtTheirSize_data() { captionsStayInsideTheFocusRectangle_data(); }
    void captionsAtTheirSize();
};

void TestCaptions::captionsStayInsideTheFocusRectangle_data()
{
    QTest::addColumn<Make>("make");
    QTest::newRow("draw screen") << Make([] { return std::make_unique<novantara::Form1>(); });
    QTest::newRow("board") << Make([] { return std::make_unique<novantara::Form2>(); });
    QTest::newRow("sequence") << Make([] { return std::make_unique<novantara::Form3>(); });
    QTest::newRow("about") << Make([] { return std::make_unique<novantara::FrmAbout>(); });
}

void TestCaptions::captionsStayInsideTheFocusRectangle()
{
    // What a button paints for its caption, told apart by painting it once without one, lies
    // inside its focus rectangle and clear of the dotted line, up and pressed.
    QFETCH(Make, make);
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QList<FormButton *> buttons = window->findChildren<FormButton *>();
    // With no buttons the loop would check nothing and the test would pass.
    QVERIFY(!buttons.isEmpty());
    // Without its caption a focused button would wear its ring inside.
    if (QWidget *focused = window->focusWidget())
        focused->clearFocus();
    for (FormButton *button : buttons) {
        const QString caption = button->text();
        // One pixel in on each side leaves out the dotted line: a 60x20 rectangle at 4,4 becomes
        // 58x18 at 5,5.
        const QRect inside = button->focusRect().adjusted(1, 1, -1, -1);
        for (const bool down : {false, true}) {
            button->setDown(down);
            const QImage with = picture(button);
            button->setText(QString());
            const QImage without = picture(button);
            // The pressed pass paints the caption again, so it has to be back before the loop goes
            // round.
            button->setText(caption);
            button->setDown(false);
            const QRect ink = differing(with, without);
            // No difference at all means that no caption was painted, which is reported apart from
            // one in the wrong place.
            QVERIFY2(!ink.isEmpty(), qPrintable(caption));
            QVERIFY2(inside.contains(ink),
                     qPrintable(QStringLiteral("\"%1\"%2: caption at %3,%4 %5x%6, focus inside "
                                               "%7,%8 %9x%10")
                                    .arg(caption, down ? QStringLiteral(" pressed") : QString())
                                    .arg(ink.x())
                                    .arg(ink.y())
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(inside.x())
                                    .arg(inside.y())
                                    .arg(inside.width())
                                    .arg(inside.height())));
        }
    }
}

void TestCaptions::captionsAtTheirSize()
{
    // With the layouts' own "MS Sans Serif" installed (Debian's fonts-wine), every caption is
    // painted in its face at its size: none needs shrinking to fit its button.
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf")))
        QSKIP("fonts-wine is not installed");
    QFETCH(Make, make);
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    for (FormButton *button : window->findChildren<FormButton *>()) {
        const QFont asked = button->font();
        // QFont holds the family asked for, QFontInfo the one really found, so a substituted face
        // fails here. Buttons that ask for another family are checked for size only.
        if (asked.family() == QStringLiteral("MS Sans Serif"))
            QCOMPARE(QFontInfo(asked).family(), QStringLiteral("MS Sans Serif"));
        // captionFont() is compared exactly with the button's own font, so even a slight shrinking
        // fails.
        QVERIFY2(button->captionFont().pointSizeF() == asked.pointSizeF(),
                 qPrintable(QStringLiteral("\"%1\" painted at %2 pt, not %3 pt")
                                .arg(button->text())
                                .arg(button->captionFont().pointSizeF())
                                .arg(asked.pointSizeF())));
    }
}

// Supplies main() with a QApplication, which qApp and the windows above need.
QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
