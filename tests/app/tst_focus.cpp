#include "app/startup.h"
#include "app/windowset.h"
#include "forms/formbutton.h"
#include "forms/layout.h"
#include "forms/look.h"
#include "forms/mainform.h"
#include "forms/platformpalette.h"
#include "info/frmabout.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/scripted.h"
#include "support/windowtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Run once for each screen scale (QT_SCALE_FACTOR from 0.5 to 8): what is measured here is in
// the screen's own pixels.

using novantara::Screen;
using novantara::WindowSet;
using novantara::forms::contrast;
using novantara::forms::layoutScale;
using novantara::testing::betweenActions;
using novantara::testing::ScriptedGeneratore;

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
    // Two logical pixels, at the program's own scale below 1.
    const int least = std::max(
        1, static_cast<int>(std::floor(2 * after.devicePixelRatio() * layoutScale() + 0.01)));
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

// Every text shown over a part of a window, gone while this lives: what the texts paint is
// then told from what everything else paints.
class TextsCleared
{
public:
    TextsCleared(const QWidget *window, const QRect &box)
    {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisible() || !boxIn(w).intersects(box))
                continue;
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                keep(button, &QAbstractButton::text, &QAbstractButton::setText);
            else if (auto *edit = qobject_cast<QLineEdit *>(w))
                keep(edit, &QLineEdit::text, &QLineEdit::setText);
            else if (auto *label = qobject_cast<QLabel *>(w))
                keep(label, &QLabel::text, &QLabel::setText);
        }
    }
    ~TextsCleared()
    {
        for (const auto &restore : restores_)
            restore();
    }
    TextsCleared(const TextsCleared &) = delete;
    TextsCleared &operator=(const TextsCleared &) = delete;

private:
    template <class W> void keep(W *w, QString (W::*get)() const, void (W::*set)(const QString &))
    {
        const QString text = (w->*get)();
        if (text.isEmpty())
            return;
        (w->*set)(QString());
        restores_.push_back([w, set, text] { (w->*set)(text); });
    }

    std::vector<std::function<void()>> restores_;
};

// A control and what lies around it, as the window draws it without the focus, with the
// texts there gone, and with the focus.
struct Looks
{
    QImage unfocused;
    QImage blank;
    QImage focused;

    bool text(int x, int y) const { return unfocused.pixel(x, y) != blank.pixel(x, y); }
    bool ring(int x, int y) const { return focused.pixel(x, y) != unfocused.pixel(x, y); }
};

void lookAt(QWidget *window, QWidget *target, Looks &looks)
{
    const QString name = target->objectName();
    constexpr int margin = 6; // room for a ring around the control
    if (QWidget *focused = window->focusWidget())
        focused->clearFocus();
    QVERIFY2(!target->hasFocus(), qPrintable(name));
    // A text box's caret is not the ring: a read-only box shows none, and looks the same
    // otherwise.
    looks.unfocused = onScreen(target, margin);
    auto *edit = qobject_cast<QLineEdit *>(target);
    if (edit) {
        edit->setReadOnly(true);
        QCOMPARE(onScreen(target, margin), looks.unfocused);
    }
    {
        const TextsCleared cleared(window,
                                   boxIn(target).adjusted(-margin, -margin, margin, margin));
        looks.blank = onScreen(target, margin);
    }
    QCOMPARE(onScreen(target, margin), looks.unfocused);
    // Not from the keyboard, so that a text box selects nothing.
    target->setFocus(Qt::OtherFocusReason);
    QVERIFY2(target->hasFocus(), qPrintable(name));
    looks.focused = onScreen(target, margin);
    if (edit)
        edit->setReadOnly(false);
}

// Black windows, yellow text, a cyan highlight: a dark high-contrast desktop, handed in as the
// platform would hand it.
QPalette darkHighContrast()
{
    QPalette p(Qt::yellow, Qt::black, QColor(Qt::black).lighter(), QColor(Qt::black).darker(),
               Qt::black, Qt::yellow, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::yellow);
    p.setColor(QPalette::Highlight, Qt::cyan);
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

class GivenPalette final : public novantara::forms::PaletteSource
{
public:
    explicit GivenPalette(QPalette palette) : palette_(std::move(palette)) {}
    std::optional<QPalette> themePalette() const override { return palette_; }

private:
    QPalette palette_;
};

// The dark high-contrast theme while this lives, if asked for; the desktop's after.
class Theme
{
public:
    explicit Theme(bool highContrast)
    {
        if (highContrast)
            novantara::forms::applyLook(*qApp, GivenPalette(darkHighContrast()));
    }
    ~Theme() { novantara::forms::applyLook(*qApp, novantara::forms::PlatformPalette()); }
    Theme(const Theme &) = delete;
    Theme &operator=(const Theme &) = delete;
};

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
    void everyFocusableControlShowsARing_data();
    void everyFocusableControlShowsARing();
    void focusedCellStandsApartFromKeptSelections();
    void pictureRingLeavesItsNeighbour_data();
    void pictureRingLeavesItsNeighbour();
    void accessKeyUnderlineStaysClearOfTheRing();
    void ringCoversNoText_data();
    void ringCoversNoText();
    void menuModeWearsTheRing_data();
    void menuModeWearsTheRing();
};

void TestFocus::everyFocusableControlShowsARing_data()
{
    QTest::addColumn<Show>("show");
    QTest::addColumn<int>("controls");
    QTest::addColumn<bool>("highContrast");
    for (const bool highContrast : {false, true}) {
        const char *theme = highContrast ? ", dark high contrast" : "";
        QTest::addRow("draw screen%s", theme)
            << Show([](WindowSet &set) -> QWidget * { return &set.form1(); }) << 10 << highContrast;
        QTest::addRow("board%s", theme) << Show([](WindowSet &set) -> QWidget * {
            set.switchTo(Screen::Board);
            return &set.form2();
        }) << 92 << highContrast;
        QTest::addRow("sequence%s", theme) << Show([](WindowSet &set) -> QWidget * {
            set.switchTo(Screen::Sequence);
            return &set.form3();
        }) << 92 << highContrast;
        QTest::addRow("about%s", theme) << Show([](WindowSet &set) -> QWidget * {
            set.showAbout();
            return &set.about();
        }) << 3 << highContrast;
    }
}

void TestFocus::everyFocusableControlShowsARing()
{
    // Whatever takes the focus shows a mark at least two logical pixels thick that stands out
    // 3:1 from what was there and from what it surrounds, also once its window is activated
    // again; nothing moves or resizes for it.
    QFETCH(Show, show);
    QFETCH(int, controls);
    QFETCH(bool, highContrast);
    const Theme theme(highContrast);
    // A whole game: every cell holds its number, each of which may leave the ring less room.
    WindowSet set(ScriptedGeneratore::seeded(24));
    set.start();
    set.dismissSplash();
    draw(set, 90);
    QWidget *window = show(set);
    betweenActions();
    activate(window);
    const QList<QWidget *> all = focusable(window);
    QCOMPARE(all.size(), controls);
    const auto placed = geometries(window);
    for (QWidget *target : all) {
        const QString name = target->objectName();
        // The focus waits on a control clear of the one looked at, and its ring too.
        const QRect around = boxIn(target).adjusted(-10, -10, 10, 10);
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
        // As when the window is activated again.
        QFocusEvent again(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(target, &again);
        checkRing(before, onScreen(target, margin), name);
        if (QTest::currentTestFailed())
            return;
    }
    for (const auto &[w, geometry] : placed)
        QVERIFY2(w->geometry() == geometry, qPrintable(w->objectName()));
}

void TestFocus::focusedCellStandsApartFromKeptSelections()
{
    // On the sequence screen a cell left with its text selected keeps the selection shown; with
    // the focus back, the cell is told from that look by its ring.
    WindowSet set;
    set.start();
    set.dismissSplash();
    draw(set, 3);
    set.switchTo(Screen::Sequence);
    betweenActions();
    novantara::Form3 &sequence = set.form3();
    activate(&sequence);
    QLineEdit *cell = sequence.cellEdit(3);
    cell->setFocus(Qt::TabFocusReason);
    sequence.cellEdit(30)->setFocus(Qt::TabFocusReason);
    QCOMPARE(cell->selectedText(), cell->text());

    constexpr int margin = 6; // room for a ring around the cell
    const QImage kept = onScreen(cell, margin);
    const QColor highlight = cell->palette().color(QPalette::Inactive, QPalette::Highlight);
    bool shown = false;
    for (int y = 0; y < kept.height() && !shown; ++y)
        for (int x = 0; x < kept.width() && !shown; ++x)
            shown = kept.pixelColor(x, y) == highlight;
    QVERIFY2(shown, "the kept selection is not shown");
    cell->setFocus(Qt::TabFocusReason);
    QCOMPARE(cell->selectedText(), cell->text());
    checkRing(kept, onScreen(cell, margin), QStringLiteral("cell 3"));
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
    // "System Info..." underlines its access key close to the bottom of its face: with the
    // focus, no pixel of the ring lies on its caption or next to it.
    WindowSet set;
    set.start();
    set.dismissSplash();
    set.showAbout();
    betweenActions();
    QWidget *about = &set.about();
    activate(about);
    auto *button = about->findChild<novantara::forms::FormButton *>("cmdSysInfo");
    QVERIFY(button);
    Looks looks;
    lookAt(about, button, looks);
    if (QTest::currentTestFailed())
        return;
    const QRect all = looks.focused.rect();
    for (int y = 0; y < all.height(); ++y)
        for (int x = 0; x < all.width(); ++x) {
            if (!looks.ring(x, y))
                continue;
            for (const QPoint near : {QPoint(x, y), QPoint(x - 1, y), QPoint(x + 1, y),
                                      QPoint(x, y - 1), QPoint(x, y + 1)})
                QVERIFY2(!all.contains(near) || !looks.text(near.x(), near.y()),
                         qPrintable(
                             QStringLiteral("the ring at %1,%2 meets the caption").arg(x).arg(y)));
        }
}

void TestFocus::ringCoversNoText_data()
{
    // Each row starts from the splash, as the program does; a whole game fills every cell.
    QTest::addColumn<Show>("show");
    const auto played = [](WindowSet &set) {
        set.dismissSplash();
        draw(set, 90);
    };
    QTest::newRow("splash") << Show([](WindowSet &set) -> QWidget * { return &set.splash(); });
    QTest::newRow("draw screen") << Show([=](WindowSet &set) -> QWidget * {
        played(set);
        return &set.form1();
    });
    QTest::newRow("board") << Show([=](WindowSet &set) -> QWidget * {
        played(set);
        set.switchTo(Screen::Board);
        return &set.form2();
    });
    QTest::newRow("sequence") << Show([=](WindowSet &set) -> QWidget * {
        played(set);
        set.switchTo(Screen::Sequence);
        return &set.form3();
    });
    QTest::newRow("about") << Show([=](WindowSet &set) -> QWidget * {
        played(set);
        set.showAbout();
        return &set.about();
    });
}

void TestFocus::ringCoversNoText()
{
    // The focus ring leaves every pixel of every text as it was: the control's own caption or
    // text, and its neighbours'.
    QFETCH(Show, show);
    WindowSet set(ScriptedGeneratore::seeded(24));
    set.start();
    QWidget *window = show(set);
    betweenActions();
    activate(window);
    const QList<QWidget *> all = focusable(window);
    QVERIFY(!all.isEmpty());
    QStringList faults;
    for (QWidget *target : all) {
        Looks looks;
        lookAt(window, target, looks);
        if (QTest::currentTestFailed())
            return;
        int covered = 0;
        QPoint first;
        for (int y = 0; y < looks.focused.height(); ++y)
            for (int x = 0; x < looks.focused.width(); ++x)
                if (looks.text(x, y) && looks.ring(x, y) && covered++ == 0)
                    first = QPoint(x, y);
        if (covered > 0)
            faults << QStringLiteral("%1 covers %2 of its %3x%4 pixels' text, the first at %5,%6")
                          .arg(target->objectName())
                          .arg(covered)
                          .arg(looks.focused.width())
                          .arg(looks.focused.height())
                          .arg(first.x())
                          .arg(first.y());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestFocus::menuModeWearsTheRing_data()
{
    QTest::addColumn<Show>("show");
    QTest::addColumn<bool>("highContrast");
    for (const bool highContrast : {false, true}) {
        const char *theme = highContrast ? "dark high contrast" : "default theme";
        QTest::addRow("draw screen, %s", theme)
            << Show([](WindowSet &set) -> QWidget * { return &set.form1(); }) << highContrast;
        QTest::addRow("board, %s", theme) << Show([](WindowSet &set) -> QWidget * {
            set.switchTo(Screen::Board);
            return &set.form2();
        }) << highContrast;
        QTest::addRow("sequence, %s", theme) << Show([](WindowSet &set) -> QWidget * {
            set.switchTo(Screen::Sequence);
            return &set.form3();
        }) << highContrast;
    }
}

void TestFocus::menuModeWearsTheRing()
{
    // F10 puts the menu bar in menu mode: the highlighted "Info" wears the ring the controls
    // wear, which leaves every pixel of its caption as it was, in any theme.
    QFETCH(Show, show);
    QFETCH(bool, highContrast);
    const Theme theme(highContrast);
    WindowSet set;
    set.start();
    set.dismissSplash();
    auto *form = qobject_cast<novantara::forms::MainForm *>(show(set));
    QVERIFY(form);
    betweenActions();
    activate(form);
    QMenuBar *bar = form->menuBar();
    const QRect item = bar->actionGeometry(form->infoAction());
    const auto look = [&] {
        return bar->grab(item).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = look();
    QWidget *control = QApplication::focusWidget();
    QVERIFY(control);
    QTest::keyClick(control, Qt::Key_F10);
    QVERIFY(bar->hasFocus());
    QCOMPARE(bar->activeAction(), form->infoAction());
    const QImage after = look();
    checkRing(before, after, QStringLiteral("Info"));
    const QRgb face = bar->palette().color(QPalette::Button).rgb();
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            QVERIFY2(
                before.pixel(x, y) == face || after.pixel(x, y) == before.pixel(x, y),
                qPrintable(QStringLiteral("the ring covers the caption at %1,%2").arg(x).arg(y)));
    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), control);
    QCOMPARE(look(), before);
}

// Started as the program starts, so that the scale factor of the run (QT_SCALE_FACTOR, below 1
// the layout's own) and the faces are the program's.
int main(int argc, char *argv[])
{
    novantara::app::BeforeApplication before(argc, argv);
    QApplication app(before.argc(), before.argv());
    novantara::WindowSet windows;
    novantara::app::startUp(app, windows, before);
    windows.splash().hide();
    TestFocus test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_focus.moc"
