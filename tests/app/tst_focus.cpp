#include "app/windowset.h"
#include "forms/formbutton.h"
#include "forms/look.h"
#include "forms/mainform.h"
#include "info/frmabout.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

// Run once for each screen scale (QT_SCALE_FACTOR 1, 2 and 3): what is measured here is in the
// screen's own pixels.

using novantara::Screen;
using novantara::WindowSet;
using novantara::forms::contrast;
using novantara::testing::betweenActions;

namespace {

using Show = std::function<QWidget *(WindowSet &)>;

// What a control looks like on the screen, with `margin` logical pixels around it: as the
// window draws it, whatever overlaps it.
QImage onScreen(const QWidget *w, int margin = 0)
{
    QWidget *top = w->window();
    const QRect box = QRect(w->mapTo(top, QPoint(0, 0)), w->size())
                          .adjusted(-margin, -margin, margin, margin)
                          .intersected(top->rect());
    return top->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
}

// The focus ring on one side: the first run of pixels that the focus changed to one colour and
// that is at least `least` pixels thick, met on the way from the edge to the middle.
struct Ring
{
    QColor colour;
    int thickness = 0;
    double againstUnfocused = 21; // the least contrast with what those pixels showed before
    double againstInside = 0;     // contrast with the pixel next to it, further in
};

std::optional<Ring> ringFrom(const QImage &before, const QImage &after, QPoint at, QPoint step,
                             int least)
{
    const auto inside = [&](QPoint p) { return after.rect().contains(p); };
    const QPoint middle(after.width() / 2, after.height() / 2);
    for (QPoint p = at; inside(p) && (p - middle).manhattanLength() > 0;) {
        if (before.pixel(p) == after.pixel(p)) {
            p += step;
            continue;
        }
        Ring ring{after.pixelColor(p)};
        QPoint q = p;
        for (; inside(q) && after.pixel(q) == after.pixel(p) && before.pixel(q) != after.pixel(q);
             q += step) {
            ring.againstUnfocused =
                std::min(ring.againstUnfocused, contrast(ring.colour, before.pixelColor(q)));
            ++ring.thickness;
        }
        if (ring.thickness >= least && inside(q)) {
            ring.againstInside = contrast(ring.colour, after.pixelColor(q));
            return ring;
        }
        p = q;
    }
    return std::nullopt;
}

// Checks the ring on all four sides of a control; `before` is the same box without the focus.
void checkRing(const QImage &before, const QImage &after, const QString &what)
{
    QCOMPARE(before.size(), after.size());
    const int least = static_cast<int>(std::floor(2 * after.devicePixelRatio() + 0.01));
    const int w = after.width();
    const int h = after.height();
    const struct
    {
        const char *side;
        QPoint from;
        QPoint step;
    } sides[] = {
        {"left", {0, h / 2}, {1, 0}},
        {"right", {w - 1, h / 2}, {-1, 0}},
        {"top", {w / 2, 0}, {0, 1}},
        {"bottom", {w / 2, h - 1}, {0, -1}},
    };
    for (const auto &s : sides) {
        const QString where = what + QLatin1Char(' ') + QLatin1String(s.side);
        const std::optional<Ring> ring = ringFrom(before, after, s.from, s.step, least);
        QVERIFY2(ring, qPrintable(where + QStringLiteral(": no mark %1 px thick").arg(least)));
        QVERIFY2(ring->againstUnfocused >= 3,
                 qPrintable(where + QStringLiteral(": %1:1 against the unfocused look")
                                        .arg(ring->againstUnfocused)));
        QVERIFY2(ring->againstInside >= 3,
                 qPrintable(where +
                            QStringLiteral(": %1:1 against its inside").arg(ring->againstInside)));
    }
}

std::map<const QWidget *, QRect> geometries(const QWidget *window)
{
    std::map<const QWidget *, QRect> all;
    for (const QWidget *w : window->findChildren<QWidget *>())
        all[w] = w->geometry();
    return all;
}

QList<QWidget *> focusable(const QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
            found << w;
    return found;
}

QRect boxIn(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

void activate(QWidget *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void draw(WindowSet &set, int times)
{
    for (int i = 0; i < times; ++i)
        novantara::testing::clickButton(set.form1(), "Command1");
    betweenActions();
}

} // namespace

Q_DECLARE_METATYPE(Show)

class TestFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { novantara::forms::applyLook(*qApp); }

    void everyFocusableControlShowsARing_data();
    void everyFocusableControlShowsARing();
    void focusedCellStandsApartFromKeptSelections();
    void pictureRingLeavesItsNeighbour_data();
    void pictureRingLeavesItsNeighbour();
    void accessKeyUnderlineStaysClearOfTheRing();
};

void TestFocus::everyFocusableControlShowsARing_data()
{
    QTest::addColumn<Show>("show");
    QTest::addColumn<int>("controls");
    QTest::newRow("draw screen") << Show([](WindowSet &set) -> QWidget * { return &set.form1(); })
                                 << 10;
    QTest::newRow("board") << Show([](WindowSet &set) -> QWidget * {
        set.switchTo(Screen::Board);
        return &set.form2();
    }) << 92;
    QTest::newRow("sequence") << Show([](WindowSet &set) -> QWidget * {
        set.switchTo(Screen::Sequence);
        return &set.form3();
    }) << 92;
    QTest::newRow("about") << Show([](WindowSet &set) -> QWidget * {
        set.showAbout();
        return &set.about();
    }) << 3;
}

void TestFocus::everyFocusableControlShowsARing()
{
    // Whatever takes the focus shows a mark at least two logical pixels thick that stands out
    // 3:1 from what was there and from what it surrounds; nothing moves or resizes for it.
    QFETCH(Show, show);
    QFETCH(int, controls);
    WindowSet set;
    set.start();
    set.dismissSplash();
    draw(set, 3);
    QWidget *window = show(set);
    betweenActions();
    activate(window);
    const QList<QWidget *> all = focusable(window);
    QCOMPARE(all.size(), controls);
    const auto placed = geometries(window);
    for (QWidget *target : all) {
        const QString name = target->objectName();
        // The focus waits on a control clear of the one looked at.
        const QRect around = boxIn(target).adjusted(-4, -4, 4, 4);
        QWidget *parking = nullptr;
        for (QWidget *w : all)
            if (!boxIn(w).intersects(around))
                parking = w;
        QVERIFY2(parking, qPrintable(name));
        parking->setFocus(Qt::TabFocusReason);
        QVERIFY2(parking->hasFocus(), qPrintable(parking->objectName()));
        // Wide enough for a ring around the control.
        constexpr int margin = 6;
        const QImage before = onScreen(target, margin);
        target->setFocus(Qt::TabFocusReason);
        QVERIFY2(target->hasFocus(), qPrintable(name));
        checkRing(before, onScreen(target, margin), name);
        if (QTest::currentTestFailed())
            return;
    }
    for (const auto &[w, geometry] : placed)
        QVERIFY2(w->geometry() == geometry, qPrintable(w->objectName()));
}

void TestFocus::focusedCellStandsApartFromKeptSelections()
{
    // On the sequence screen a cell left with its text selected keeps the selection shown; the
    // cell with the focus is told from it by its ring.
    WindowSet set;
    set.start();
    set.dismissSplash();
    draw(set, 3);
    set.switchTo(Screen::Sequence);
    betweenActions();
    novantara::Form3 &sequence = set.form3();
    activate(&sequence);
    QLineEdit *kept = sequence.cellEdit(2);
    QLineEdit *focused = sequence.cellEdit(3);
    kept->setFocus(Qt::TabFocusReason);
    focused->setFocus(Qt::TabFocusReason);
    QVERIFY(focused->hasFocus());
    QCOMPARE(kept->selectedText(), kept->text());
    QCOMPARE(focused->selectedText(), focused->text());

    const QImage left = onScreen(kept);
    const QImage current = onScreen(focused);
    const QColor highlight = kept->palette().color(QPalette::Inactive, QPalette::Highlight);
    bool shown = false;
    for (int y = 0; y < left.height() && !shown; ++y)
        for (int x = 0; x < left.width() && !shown; ++x)
            shown = left.pixelColor(x, y) == highlight;
    QVERIFY2(shown, "the kept selection is not shown");
    checkRing(left, current, QStringLiteral("cell 3 beside cell 2"));
}

void TestFocus::pictureRingLeavesItsNeighbour_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("neighbour");
    QTest::newRow("tens") << "Picture1"
                          << "Picture2";
    QTest::newRow("units") << "Picture2"
                           << "Picture1";
}

void TestFocus::pictureRingLeavesItsNeighbour()
{
    // The two digit boxes touch: the ring of one keeps to its own box there, and the other box
    // looks exactly as it did.
    QFETCH(QString, focused);
    QFETCH(QString, neighbour);
    WindowSet set;
    set.start();
    set.dismissSplash();
    draw(set, 3);
    novantara::Form1 &form = set.form1();
    activate(&form);
    auto *box = form.control<QWidget>(focused.toLatin1().constData());
    const auto *other = form.control<QWidget>(neighbour.toLatin1().constData());
    const QImage before = onScreen(other);
    const QImage boxBefore = onScreen(box, 6);
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasFocus());
    QCOMPARE(onScreen(other), before);
    checkRing(boxBefore, onScreen(box, 6), focused);
}

void TestFocus::accessKeyUnderlineStaysClearOfTheRing()
{
    // "System Info..." underlines its access key down to the row above the ring: with the
    // focus, that row is the face's, so that the underline stays apart from the ring.
    WindowSet set;
    set.start();
    set.dismissSplash();
    set.showAbout();
    betweenActions();
    activate(&set.about());
    auto *button = set.about().findChild<novantara::forms::FormButton *>("cmdSysInfo");
    QVERIFY(button);
    button->setFocus(Qt::TabFocusReason);
    const QImage focusedLook = onScreen(button);
    const qreal ratio = focusedLook.devicePixelRatio();
    // The row of device pixels just above the ring's lower band.
    const QRect ring = button->focusRect().adjusted(-1, -1, 1, 1);
    const int band = qRound(2 * ratio);
    const int y = qRound((ring.bottom() + 1) * ratio) - band - 1;
    const QColor face = button->palette().color(QPalette::Button);
    // At 1x and 2x the underline reaches that row; at 3x it ends higher.
    for (int x = qRound((ring.left() + 2) * ratio); x < qRound((ring.right() - 1) * ratio); ++x)
        QCOMPARE(focusedLook.pixelColor(x, y), face);
}

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
