/*
 * Checks five real windows against the layout tables that describe them. Each test row names a
 * window, make() constructs it together with its drawing surface and its table, and the test
 * compares the live widgets with the table's rows. Control differences are collected as strings,
 * so one run reports all the mismatches it finds in a window, not just the first. Stacking is
 * compared only after every row has matched exactly one widget, because that step uses the widgets
 * found by the first. Two further tests check captions and client sizes, and the wording of two
 * buttons.
 */
#include "forms/formbuilder.h"
#include "forms/formbutton.h"
#include "forms/formlabel.h"
#include "forms/framebox.h"
#include "forms/imagebox.h"
#include "forms/line.h"
#include "forms/look.h"
#include "forms/picturebox.h"
#include "forms/shape.h"
#include "forms/textbox.h"
#include "info/frmabout.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <span>
#include <vector>

namespace forms = novantara::forms;
using forms::Control;
using forms::Kind;

namespace {

// A window as the program makes it, the surface its table is built on, and that table.
struct Built
{
    // Owns the whole widget tree, so surface is valid only as long as this is. The span owns
    // nothing either: it views rows kept elsewhere.
    std::unique_ptr<QWidget> window;
    QWidget *surface = nullptr;
    std::span<const Control> table;
};

// Form must be default-constructible and offer surface() and a static layout(). The surface is
// fetched before the move, because form is null once the window has been handed over.
template <class Form> Built mainWindow()
{
    auto form = std::make_unique<Form>();
    QWidget *surface = form->surface();
    return {std::move(form), surface, Form::layout()};
}

// Any name other than the four compared here yields the splash window, so a misspelt test row
// would be checked against the splash table.
Built make(const QString &window)
{
    if (window == QLatin1String("draw screen"))
        return mainWindow<novantara::Form1>();
    if (window == QLatin1String("board"))
        return mainWindow<novantara::Form2>();
    if (window == QLatin1String("sequence"))
        return mainWindow<novantara::Form3>();
    if (window == QLatin1String("about")) {
        auto about = std::make_unique<novantara::FrmAbout>();
        // This window has no separate surface: its controls are direct children of the window
        // itself. The pointer is taken before ownership moves.
        QWidget *surface = about.get();
        return {std::move(about), surface, novantara::FrmAbout::layout()};
    }
    auto splash = std::make_unique<novantara::FrmSplash>();
    // Here the surface is a child found by object name. The result is null if there is no such
    // child, which controlsFollowTheirTable tests before using it.
    QWidget *surface = splash->findChild<QWidget *>(QStringLiteral("surface"));
    return {std::move(splash), surface, novantara::FrmSplash::layout()};
}

// Several kinds can share one class: both rectangles are a Shape, and both buttons a FormButton.
// The switch has no default, so a value outside the listed kinds gives null, which matches no
// widget's meta-object.
const QMetaObject *classOf(Kind kind)
{
    switch (kind) {
    case Kind::Label:
        return &forms::FormLabel::staticMetaObject;
    case Kind::RoundedRect:
    case Kind::Rectangle:
        return &forms::Shape::staticMetaObject;
    case Kind::Line:
        return &forms::Line::staticMetaObject;
    case Kind::Image:
        return &forms::ImageBox::staticMetaObject;
    case Kind::PictureBox:
        return &forms::PictureBox::staticMetaObject;
    case Kind::TextBox:
        return &forms::TextBox::staticMetaObject;
    case Kind::Button:
    case Kind::ColourButton:
        return &forms::FormButton::staticMetaObject;
    case Kind::Frame:
        return &forms::FrameBox::staticMetaObject;
    }
    return nullptr;
}

// Serves two rules: these kinds must refuse the focus, and they form the lowest stacking layer.
// Adding a kind here changes both checks. PictureBox is not among them, so it stacks with the text
// boxes and buttons.
bool drawnBehind(Kind kind)
{
    return kind == Kind::Label || kind == Kind::RoundedRect || kind == Kind::Rectangle ||
           kind == Kind::Line || kind == Kind::Image;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Left is also the result for any value the switch does not name.
Qt::Alignment horizontal(forms::Align align)
{
    switch (align) {
    case forms::Align::Centre:
        return Qt::AlignHCenter;
    case forms::Align::Right:
        return Qt::AlignRight;
    case forms::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Where the built control `w` differs from its row: its kind, place, text, font and look.
QStringList differences(const Control &c, QWidget *w, const QWidget *surface, bool loaded)
{
    QStringList wrong;
    // Records a failure and carries on. The message argument is built even when the check holds,
    // so whatever it reads must be valid in both cases.
    const auto expect = [&wrong](bool holds, const QString &what) {
        if (!holds)
            wrong << what;
    };
    const auto colourOf = [w](QPalette::ColorRole role) { return w->palette().color(role); };
    // A colour the row leaves unset is not compared, so the widget may then take whatever its
    // palette gives.
    const auto sameColour = [&](QPalette::ColorRole role, forms::Colour c, const char *what) {
        if (c.set)
            expect(colourOf(role) == forms::colour(c),
                   QStringLiteral("%1 %2, not %3")
                       .arg(QLatin1String(what), colourOf(role).name(), forms::colour(c).name()));
    };

    // Compares the exact class, not inheritance: a subclass of the expected widget counts as a
    // difference.
    expect(w->metaObject() == classOf(c.kind),
           QStringLiteral("a %1").arg(QLatin1String(w->metaObject()->className())));
    const QWidget *parent = w->parentWidget();
    // A row with a container must sit directly in the widget of that name; without one it must sit
    // directly on the surface, not somewhere deeper.
    expect(c.container ? parent->objectName() == QString::fromUtf8(c.container) : parent == surface,
           QStringLiteral("held by %1").arg(parent->objectName()));

    // Twips to pixels at a scale of 1; a control sized to its content keeps its aligned edge.
    const QRect placed = forms::toPixels(c.at, c.size);
    const QRect at = w->geometry();
    // A line is judged by its pixels, not its geometry: both end points must lie inside the widget
    // and carry the line's colour. The ends are in the parent's coordinates, so the widget's
    // corner is subtracted; an end at 40,30 in a widget placed at 38,28 is looked up at 2,2.
    if (c.kind == Kind::Line) {
        const QImage drawn = novantara::testing::picture(w);
        for (const forms::Twips end : {c.at, c.to}) {
            const QPoint p = forms::toPixels(end) - at.topLeft();
            expect(drawn.rect().contains(p) && drawn.pixelColor(p) == forms::colour(c.fore),
                   QStringLiteral("no line at %1,%2").arg(p.x()).arg(p.y()));
        }
    } else if (c.autoSize) {
        // Only a right-aligned label keeps its right edge; all others, centred ones included, are
        // held to the left. With a place of x 100 and width 50, right() is 149, so a right-aligned
        // label that shrank to width 30 must start at x 120.
        const bool right = c.kind == Kind::Label && c.align == forms::Align::Right;
        expect(at.top() == placed.top() &&
                   (right ? at.right() == placed.right() : at.left() == placed.left()),
               QStringLiteral("at %1, not from %2").arg(describe(at), describe(placed)));
    } else {
        expect(at == placed, QStringLiteral("at %1, not %2").arg(describe(at), describe(placed)));
    }
    if (drawnBehind(c.kind))
        expect(w->focusPolicy() == Qt::NoFocus, QStringLiteral("takes the focus"));
    if (c.accessibleName) {
        QString name = QString::fromUtf8(c.accessibleName);
        // A negative index means the control is not one of a numbered set. Index 0 does count, so
        // its name ends in " 0".
        if (c.index >= 0)
            name += QLatin1Char(' ') + QString::number(c.index);
        expect(w->accessibleName() == name,
               QStringLiteral("called \"%1\"").arg(w->accessibleName()));
    }

    QString text;
    Qt::Alignment alignment;
    // The kind is tested as well as the class, so a widget of another kind that happens to be a
    // QLabel is not held to the label rules.
    if (auto *label = qobject_cast<QLabel *>(w); label && c.kind == Kind::Label) {
        text = label->text();
        alignment = label->alignment();
        expect(label->wordWrap() == c.wrap, QStringLiteral("wraps: %1").arg(label->wordWrap()));
        expect(label->autoFillBackground() == !c.transparent,
               QStringLiteral("fills its background: %1").arg(label->autoFillBackground()));
        // A transparent label paints no background, so the row's back colour has nothing to be
        // compared with.
        if (!c.transparent)
            sameColour(QPalette::Window, c.back, "background");
        sameColour(QPalette::WindowText, c.fore, "text");
        const QString buddy = label->buddy() ? label->buddy()->objectName() : QString();
        // Works in both directions: a row without a buddy requires a label that has none, since
        // both sides then become an empty string.
        expect(buddy == QString::fromUtf8(c.buddy ? c.buddy : ""),
               QStringLiteral("the caption of \"%1\"").arg(buddy));
    } else if (auto *box = qobject_cast<forms::TextBox *>(w)) {
        text = box->text();
        alignment = box->alignment();
        sameColour(QPalette::Base, c.back, "background");
        sameColour(QPalette::Text, c.fore, "text");
    } else if (auto *button = qobject_cast<QPushButton *>(w)) {
        text = button->text();
        // QPushButton has no alignment property to read, so the row's own value stands in and the
        // alignment comparison further down holds by construction for buttons.
        alignment = horizontal(c.align);
        // Only a colour button has its face compared; a plain button's back colour is left
        // unchecked.
        if (c.kind == Kind::ColourButton)
            sameColour(QPalette::Button, c.back, "face");
    } else {
        alignment = horizontal(c.align);
        if (c.kind == Kind::PictureBox)
            sameColour(QPalette::Window, c.back, "background");
    }
    if (c.kind == Kind::Label || c.kind == Kind::TextBox || c.kind == Kind::Button ||
        c.kind == Kind::ColourButton) {
        // A text the window writes as it loads is checked with the window.
        if (!loaded)
            expect(text == QString::fromUtf8(c.text), QStringLiteral("says \"%1\"").arg(text));
        // The mask drops the vertical flags, which the table's alignment does not describe.
        expect((alignment & Qt::AlignHorizontal_Mask) == horizontal(c.align),
               QStringLiteral("aligned %1").arg(int(alignment & Qt::AlignHorizontal_Mask)));
        const QFont wanted = forms::font(c.font);
        expect(w->font() == wanted,
               QStringLiteral("in %1, not %2").arg(w->font().toString(), wanted.toString()));
    }

    // Shapes are checked twice: the properties they report, then the pixels they paint.
    if (auto *shape = qobject_cast<forms::Shape *>(w)) {
        expect(shape->fill() == forms::colour(c.back),
               QStringLiteral("filled %1").arg(shape->fill().name()));
        expect(shape->borderWidth() == c.border,
               QStringLiteral("a border of %1").arg(shape->borderWidth()));
        // A border along the top, the fill inside, and a corner only where it is square.
        const QImage drawn = novantara::testing::picture(w);
        const QColor border = forms::colour(c.fore);
        // Samples the middle of the top border: for a border of 3 the row read is 1, for a border
        // of 1 it is 0.
        expect(drawn.pixelColor(drawn.width() / 2, c.border / 2) == border,
               QStringLiteral("a border of %1")
                   .arg(drawn.pixelColor(drawn.width() / 2, c.border / 2).name()));
        expect(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2) == shape->fill(),
               QStringLiteral("filled in %1")
                   .arg(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).name()));
        // The outermost corner pixel has the border colour only on a square rectangle; on a
        // rounded one the curve leaves it uncovered. The equality demands the right answer for
        // both kinds.
        expect((drawn.pixelColor(0, 0) == border) == (c.kind == Kind::Rectangle),
               c.kind == Kind::Rectangle ? QStringLiteral("corners not square")
                                         : QStringLiteral("corners not rounded"));
    }
    return wrong;
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row, so every
// row gets a newly made window.
class TestLayouts : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test, so the look is in place when the windows are made and their
    // fonts and palettes are read.
    void initTestCase() { forms::applyLook(*qApp); }

    void controlsFollowTheirTable_data();
    void controlsFollowTheirTable();
    void windowsAsDrawn_data();
    void windowsAsDrawn();
    void wordsAsWritten_data();
    void wordsAsWritten();
};

void TestLayouts::controlsFollowTheirTable_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("frontToBack");   // rows lie front to back, not back to front
    QTest::addColumn<QStringList>("loaded"); // rows whose text the window writes as it loads
    QTest::newRow("draw screen") << "draw screen" << false << QStringList();
    QTest::newRow("board") << "board" << false << QStringList();
    QTest::newRow("sequence") << "sequence" << false << QStringList();
    // Listed rows skip only the text comparison. Their place, font, alignment and colours are
    // still checked.
    QTest::newRow("about") << "about" << false << QStringList{"lblTitle", "lblVersion"};
    QTest::newRow("splash") << "splash" << true << QStringList{"lblVersion", "lblproductname"};
}

void TestLayouts::controlsFollowTheirTable()
{
    // Every row of a window's table is one control of its kind and name, at its place in
    // pixels, with its text, font and look, stacked as the table says: shapes, lines, labels
    // and images behind frames, frames behind the rest, each layer in the rows' order.
    QFETCH(QString, window);
    QFETCH(bool, frontToBack);
    QFETCH(QStringList, loaded);
    const Built built = make(window);
    QVERIFY(built.surface);
    QVERIFY(!built.table.empty());
    std::vector<QWidget *> made;
    QStringList wrong;
    for (const Control &c : built.table) {
        const QString name = forms::objectName(c.name, c.index);
        // The search goes through all descendants, so controls inside frames are found too. Two
        // widgets sharing a name are as wrong as none.
        const QList<QWidget *> found = built.window->findChildren<QWidget *>(name);
        if (found.size() != 1) {
            wrong << QStringLiteral("%1: %2 controls of that name").arg(name).arg(found.size());
            // Keeps made in step with the table, so that index i means the same row in both. The
            // null is not dereferenced, because a recorded mismatch ends the test before the
            // stacking loop.
            made.push_back(nullptr);
            continue;
        }
        made.push_back(found.front());
        for (const QString &what :
             differences(c, found.front(), built.surface, loaded.contains(name)))
            wrong << name + QStringLiteral(": ") + what;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

    const auto layer = [](Kind kind) {
        return drawnBehind(kind) ? 0 : kind == Kind::Frame ? 1 : 2;
    };
    // Qt keeps siblings in stacking order in the parent's child list: a higher index is painted
    // later and so lies in front.
    const auto stackIndex = [](const QWidget *w) {
        return w->parentWidget()->children().indexOf(w);
    };
    // Compares every pair of rows once, and only siblings, since widgets with different parents
    // have no common stacking order.
    for (std::size_t i = 0; i < made.size(); ++i) {
        for (std::size_t j = i + 1; j < made.size(); ++j) {
            if (made[i]->parentWidget() != made[j]->parentWidget())
                continue;
            const int a = layer(built.table[i].kind), b = layer(built.table[j].kind);
            // The layer decides first, and the row order only within a layer. A frame in row 2
            // lies in front of a label in row 5, as layer 1 is above 0; of two buttons the earlier
            // row lies behind, unless the table runs front to back.
            const bool iBehind = a != b ? a < b : !frontToBack;
            if ((stackIndex(made[i]) < stackIndex(made[j])) != iBehind)
                wrong << QStringLiteral("%1 lies %2 %3")
                             .arg(made[i]->objectName(),
                                  iBehind ? QStringLiteral("in front of")
                                          : QStringLiteral("behind"),
                                  made[j]->objectName());
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestLayouts::windowsAsDrawn_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client"); // in pixels: the tables' client areas in twips / 15
    // At 15 twips to a pixel this is 9900 by 7620 twips.
    const QSize main(660, 508);
    QTest::newRow("draw screen") << "draw screen"
                                 << "Novantara 2003 by Rimaz - Schermata Estrazione" << main;
    QTest::newRow("board") << "board"
                           << "Novantara 2003 by Rimaz - Tabellone Numeri Estratti" << main;
    QTest::newRow("sequence") << "sequence"
                              << "Novantara 2003 by Rimaz - Sequenza Numeri Estratti" << main;
    QTest::newRow("about") << "about"
                           << "About Novantara" << QSize(438, 286);
    // No title bar.
    QTest::newRow("splash") << "splash"
                            << "" << QSize(529, 330);
}

void TestLayouts::windowsAsDrawn()
{
    // Each window's caption, and the client area its table is drawn on.
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    const Built built = make(window);
    QCOMPARE(built.window->windowTitle(), caption);
    // A main window's menu bar takes its height once the window is laid out on screen.
    built.window->show();
    // The size is read only after the window is exposed, because layouts may not have been applied
    // before then.
    QVERIFY(QTest::qWaitForWindowExposed(built.window.get()));
    QCOMPARE(built.surface->size(), client);
}

void TestLayouts::wordsAsWritten_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // The two screens' buttons to the draw order are written apart, and stay so.
    QTest::newRow("board's sequence button, two blanks") << "board"
                                                         << "Command3"
                                                         << "Sequenza  Num. Estratti";
    QTest::newRow("draw screen's sequence button, one blank") << "draw screen"
                                                              << "Command3"
                                                              << "Sequenza Num. Estratti";
}

void TestLayouts::wordsAsWritten()
{
    // Texts the tables could get wrong unseen, as the windows show them.
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, text);
    const Built built = make(window);
    // The lookup needs both the object name and the button type to match. The null test must come
    // before the text is read.
    auto *button = built.window->findChild<QPushButton *>(control);
    QVERIFY(button);
    QCOMPARE(button->text(), text);
}

// Supplies main() and the application object behind qApp. The moc output is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
