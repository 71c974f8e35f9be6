// What a screen reader and a keyboard-only operator get from the three main screens.
#include "forms/accessibility.h"
#include "forms/announcer.h"
#include "forms/formbutton.h"
#include "forms/look.h"
#include "forms/picturebox.h"
#include "forms/statusline.h"
#include "info/frmabout.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/scripted.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>

using novantara::Form1;
using novantara::Form2;
using novantara::Form3;
using novantara::forms::PictureBox;
using novantara::testing::ScriptedGeneratore;
using Make = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(Make)

namespace {

// One accessibility event as the bridge would have been handed it.
struct Sent
{
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QObject *object;
    bool activeChanged;
    std::optional<QString> announced; // the sentence, when it is an announcer's notice
    QAccessible::State changed;       // of a state change
};

QList<Sent> &sent()
{
    static QList<Sent> events;
    return events;
}

void capture(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    const QString name = iface ? iface->text(QAccessible::Name) : QString();
    const QAccessible::State changed =
        event->type() == QAccessible::StateChanged
            ? static_cast<QAccessibleStateChangeEvent *>(event)->changedStates()
            : QAccessible::State();
    sent().append({event->type(), iface ? iface->role() : QAccessible::NoRole, name,
                   event->object(), bool(changed.active),
                   novantara::forms::announcedSentence(event), changed});
}

// How many events of `type` were sent about `object`.
int sentAbout(const QObject *object, QAccessible::Event type)
{
    int count = 0;
    for (const Sent &s : sent())
        count += s.object == object && s.type == type;
    return count;
}

// The sentences announced, as braille and a reader's history show them.
QStringList notices()
{
    QStringList out;
    for (const Sent &s : sent())
        if (s.announced)
            out << *s.announced;
    return out;
}

// Speakable events about objects inside `window`.
int speakableAbout(const QWidget *window)
{
    int count = 0;
    for (const Sent &s : sent()) {
        const auto *w = qobject_cast<const QWidget *>(s.object);
        const bool speakable =
            s.type == QAccessible::NameChanged || s.type == QAccessible::ValueChanged ||
            s.type == QAccessible::TextUpdated || s.type == QAccessible::TextInserted ||
            s.type == QAccessible::TextRemoved;
        if (speakable && w && w->window() == window)
            ++count;
    }
    return count;
}

QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The first status bar of `window` in a depth-first walk of its tree, as a reader looks for it.
QAccessibleInterface *statusBar(QWidget *window)
{
    std::function<QAccessibleInterface *(QAccessibleInterface *)> find =
        [&](QAccessibleInterface *iface) -> QAccessibleInterface * {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (!child)
                continue;
            if (child->role() == QAccessible::StatusBar)
                return child;
            if (QAccessibleInterface *found = find(child))
                return found;
        }
        return nullptr;
    };
    return find(QAccessible::queryAccessibleInterface(window));
}

// The calls' clock of an operator who waits for each call to be said before pressing again.
std::function<novantara::Chiamate::Clock::time_point()> unhurried()
{
    auto now = std::make_shared<novantara::Chiamate::Clock::time_point>();
    return [now] { return *now += std::chrono::seconds(10); };
}

struct Windows
{
    explicit Windows(std::initializer_list<int> candidates)
        : form(std::make_unique<novantara::engine::Partita>(
              std::make_unique<ScriptedGeneratore>(candidates)))
    {
        form.setCallClock(unhurried());
        // The window set's wiring, in small.
        QObject::connect(&form, &Form1::boardCell, &board, &Form2::setCell);
        QObject::connect(&form, &Form1::sequenceCell, &sequence, &Form3::setCell);
    }
    void show()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    QString name(const char *control) const
    {
        return accessibleName(form.control<QWidget>(control));
    }

    Form1 form;
    Form2 board;
    Form3 sequence;
};

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        novantara::forms::applyLook(*qApp);
        // Events reach our capture only through the filter, as they reach the bridge.
        QAccessible::installUpdateHandler(&capture);
        novantara::forms::installAccessibility();
        // Qt sends events only once the accessibility bus has answered.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }
    void init() { sent().clear(); }

    void controlsHaveItalianNames();
    void buttonsReadAsQtsOwn_data();
    void buttonsReadAsQtsOwn();
    void onlyWindowsAreFrames_data();
    void onlyWindowsAreFrames();
    void cellsSayWhatTheyHold_data();
    void cellsSayWhatTheyHold();
    void gridsAreTables_data();
    void gridsAreTables();
    void textBoxesReportWholeRuns_data();
    void textBoxesReportWholeRuns();
    void endOfGameIsTold();
    void drawSendsOnlyWhatChanged();
    void hiddenCellsAreRenamedWhenShown();
    void leavingABoxSaysNothingOfItsSelection();
    void pictureNamesFollowTheDraw_data();
    void pictureNamesFollowTheDraw();
    void everyDrawIsAnnounced();
    void lastCallIsInTheStatusBar();
    void hiddenWindowsStaySilent();
    void activationIsToldWithoutAStaleState();
    void aLateBridgeIsToldWhereTheFocusIs();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void menuKeys_data();
    void menuKeys();
};

void TestAccess::buttonsReadAsQtsOwn_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("plain") << "Estrai il numero" << false << true;
    QTest::newRow("access key") << "&Esci" << false << true;
    QTest::newRow("doubled ampersand") << "Sequenza && &Tabellone" << false << true;
    QTest::newRow("default") << "OK" << true << true;
    QTest::newRow("disabled") << "&Info" << false << false;
}

void TestAccess::buttonsReadAsQtsOwn()
{
    // The program's buttons have an interface of their own (forms/accessibility.cpp): to a
    // reader each must be what Qt's own makes of a push button with the same caption.
    QFETCH(QString, caption);
    QFETCH(bool, isDefault);
    QFETCH(bool, enabled);
    QWidget window;
    auto *ours = new novantara::forms::FormButton(caption, &window);
    auto *qts = new QPushButton(caption, &window);
    for (QPushButton *b : {static_cast<QPushButton *>(ours), qts}) {
        b->setDefault(isDefault);
        b->setEnabled(enabled);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ours->setDown(true);
    qts->setDown(true);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(ours);
    QAccessibleInterface *b = QAccessible::queryAccessibleInterface(qts);
    QVERIFY(a && b);
    QVERIFY(a->object() == ours && b->object() == qts);
    QCOMPARE(a->role(), b->role());
    for (const QAccessible::Text t :
         {QAccessible::Name, QAccessible::Description, QAccessible::Accelerator, QAccessible::Help})
        QCOMPARE(a->text(t), b->text(t));
    // The window gives one of the two the focus.
    const auto unfocused = [](QAccessible::State state) {
        state.focused = false;
        return state;
    };
    QCOMPARE(unfocused(a->state()), unfocused(b->state()));
    QVERIFY(a->state().pressed);
    QCOMPARE(a->actionInterface()->actionNames(), b->actionInterface()->actionNames());
    for (const QString &action : b->actionInterface()->actionNames())
        QCOMPARE(a->actionInterface()->keyBindingsForAction(action),
                 b->actionInterface()->keyBindingsForAction(action));
    QCOMPARE(a->relations(), b->relations());
}

void TestAccess::onlyWindowsAreFrames_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QStringList>("pictures");
    QTest::newRow("draw screen") << Make([] { return std::make_unique<Form1>(); })
                                 << QStringList{"Decine, vuoto", "Unità, vuoto"};
    QTest::newRow("board") << Make([] { return std::make_unique<Form2>(); }) << QStringList{};
    QTest::newRow("sequence") << Make([] { return std::make_unique<Form3>(); }) << QStringList{};
    QTest::newRow("about") << Make([] { return std::make_unique<novantara::FrmAbout>(); })
                           << QStringList{"Logo di Novantara"};
    QTest::newRow("splash") << Make([] { return std::make_unique<novantara::FrmSplash>(); })
                            << QStringList{"Logo di Novantara"};
}

void TestAccess::onlyWindowsAreFrames()
{
    // Screen readers take a frame for a window: below each window nothing is one, and the
    // digit pictures and the logo are pictures, by their names.
    QFETCH(Make, make);
    QFETCH(QStringList, pictures);
    const std::unique_ptr<QWidget> window = make();
    QAccessibleInterface *top = QAccessible::queryAccessibleInterface(window.get());
    QVERIFY(top);
    QStringList images;
    QStringList frames;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *iface) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (!child)
                continue;
            const QString name = child->text(QAccessible::Name);
            if (child->role() == QAccessible::Graphic)
                images << name;
            if (child->role() == QAccessible::Border || child->role() == QAccessible::Window)
                frames << name + QLatin1Char('/') +
                              (child->object() ? child->object()->objectName() : QString());
            walk(child);
        }
    };
    walk(top);
    QVERIFY2(frames.isEmpty(), qPrintable(frames.join(QLatin1String(", "))));
    images.sort();
    QCOMPARE(images, pictures);
}

void TestAccess::controlsHaveItalianNames()
{
    // Read-outs carry their captions, the captions are tied to them, and every cell says
    // which number or draw it stands for.
    Windows s({});
    QCOMPARE(s.name("Text1"), QStringLiteral("Ultimo Estratto"));
    QCOMPARE(s.name("Text2"), QStringLiteral("Tot. Num. Estratti"));
    QCOMPARE(s.name("Text3"), QStringLiteral("Penultimo Estratto"));
    QCOMPARE(s.form.control<QLabel>("Label1")->buddy(), s.form.control<QWidget>("Text1"));
    QCOMPARE(s.form.control<QLabel>("Label4")->buddy(), s.form.control<QWidget>("Text2"));
    QCOMPARE(s.form.control<QLabel>("Label5")->buddy(), s.form.control<QWidget>("Text3"));
    QCOMPARE(s.name("Command1"), QStringLiteral("Estrai il numero"));
    QCOMPARE(s.name("Picture1"), QStringLiteral("Decine, vuoto"));
    QCOMPARE(s.name("Picture2"), QStringLiteral("Unità, vuoto"));

    // Names are for the reader only: what the operator sees is untouched.
    QCOMPARE(s.board.cell(42), QString());
    QCOMPARE(s.form.control<QLineEdit>("Text1")->text(), QStringLiteral(" "));
}

void TestAccess::cellsSayWhatTheyHold_data()
{
    QTest::addColumn<bool>("board");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed"); // by the operator over the text; null: nothing typed
    QTest::addColumn<QString>("name");
    QTest::newRow("board, not out") << true << 42 << "" << QString() << "42, non uscito";
    QTest::newRow("board, out") << true << 42 << "42" << QString() << "42, uscito";
    QTest::newRow("board, another text") << true << 7 << "x" << QString() << "7, non uscito";
    QTest::newRow("board, another number") << true << 7 << "70" << QString() << "7, non uscito";
    QTest::newRow("sequence, empty") << false << 5 << "" << QString() << "estrazione 5, vuota";
    QTest::newRow("sequence, blank") << false << 5 << " " << QString() << "estrazione 5, vuota";
    QTest::newRow("sequence, filled") << false << 5 << "17" << QString() << "estrazione 5: 17";
    QTest::newRow("sequence, last") << false << 90 << "3" << QString() << "estrazione 90: 3";
    // -- typed by the operator: what the cell shows, beside what it stands for
    QTest::newRow("board, typed into") << true << 1 << ""
                                       << "99"
                                       << "1, non uscito, mostra 99";
    QTest::newRow("board, typed over a number out") << true << 42 << "42"
                                                    << "7"
                                                    << "42, uscito, mostra 7";
    QTest::newRow("board, emptied") << true << 42 << "42"
                                    << ""
                                    << "42, uscito, casella vuota";
    QTest::newRow("sequence, typed over") << false << 5 << "17"
                                          << "99"
                                          << "estrazione 5: 17, mostra 99";
}

void TestAccess::cellsSayWhatTheyHold()
{
    // A board cell says its number and whether it is out; a sequence cell its draw and number;
    // either, typed into, also what it shows.
    QFETCH(bool, board);
    QFETCH(int, cell);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    Windows s({});
    novantara::forms::GridForm &grid =
        board ? static_cast<novantara::forms::GridForm &>(s.board) : s.sequence;
    grid.setCell(cell, text);
    QLineEdit *edit = grid.cellEdit(cell);
    if (!typed.isNull()) {
        edit->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, typed);
    }
    QTEST(accessibleName(edit), "name");
    QCOMPARE(grid.cell(cell), typed.isNull() ? text : typed);
}

void TestAccess::gridsAreTables_data()
{
    QTest::addColumn<bool>("board");
    QTest::addColumn<QString>("tableName");
    QTest::newRow("board") << true << "Tabellone";
    QTest::newRow("sequence") << false << "Sequenza";
}

void TestAccess::gridsAreTables()
{
    // Each grid is one table of 9 rows and 10 columns in the window's tree: cell n at row
    // (n - 1) / 10 and column (n - 1) % 10 is the text box of cell n itself, reached only
    // through the table, and leaves its row and column to the table. Readers present the
    // focused cell with its row, left to right; a box inside a cell of its own got its row
    // shown after it, backwards.
    QFETCH(bool, board);
    Windows s({});
    novantara::forms::GridForm &grid =
        board ? static_cast<novantara::forms::GridForm &>(s.board) : s.sequence;
    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(grid.surface());
    QList<QAccessibleInterface *> tables;
    for (int i = 0; i < surface->childCount(); ++i) {
        QAccessibleInterface *child = surface->child(i);
        QVERIFY(child);
        QCOMPARE(surface->indexOfChild(child), i);
        QVERIFY2(child->role() != QAccessible::Cell, "a cell outside its table");
        if (child->role() == QAccessible::Table)
            tables << child;
    }
    QCOMPARE(tables.size(), 1);
    QAccessibleInterface *table = tables.first();
    QTEST(table->text(QAccessible::Name), "tableName");
    QCOMPARE(table->parent(), surface);
    QAccessibleTableInterface *t = table->tableInterface();
    QVERIFY(t);
    QCOMPARE(t->rowCount(), 9);
    QCOMPARE(t->columnCount(), 10);
    QCOMPARE(table->childCount(), 90);
    QCOMPARE(t->cellAt(9, 0), nullptr);
    QCOMPARE(t->cellAt(0, 10), nullptr);
    for (const int n : {1, 10, 11, 42, 90}) {
        const int row = (n - 1) / 10;
        const int column = (n - 1) % 10;
        QAccessibleInterface *cell = t->cellAt(row, column);
        QVERIFY(cell);
        QCOMPARE(cell, QAccessible::queryAccessibleInterface(grid.cellEdit(n)));
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->parent(), table);
        QCOMPARE(table->indexOfChild(cell), n - 1);
        QCOMPARE(table->child(n - 1), cell);
        QAccessibleTableCellInterface *c = cell->tableCellInterface();
        QVERIFY(c);
        QCOMPARE(c->rowIndex(), row);
        QCOMPARE(c->columnIndex(), column);
        QCOMPARE(c->rowExtent(), 1);
        QCOMPARE(c->columnExtent(), 1);
        QCOMPARE(c->table(), table);
        QCOMPARE(cell->childCount(), 0);
        QVERIFY(cell->state().editable);
        QVERIFY(cell->state().focusable);
        QVERIFY(cell->textInterface());
        // The row and the column are the table's to tell, once: the cell does not say them.
        QCOMPARE(cell->text(QAccessible::Description), QString());
    }
    // A point on a cell finds it through the table, and every cell of a row lies left of the
    // next, as a reader that walks a row by its places expects.
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QPoint centre = grid.cellEdit(42)->mapToGlobal(grid.cellEdit(42)->rect().center());
    QAccessibleInterface *hit = table->childAt(centre.x(), centre.y());
    QVERIFY(hit);
    QCOMPARE(hit->object(), grid.cellEdit(42));
    for (int row = 0; row < 9; ++row)
        for (int column = 1; column < 10; ++column)
            QVERIFY(t->cellAt(row, column)->rect().center().x() >
                    t->cellAt(row, column - 1)->rect().center().x());
}

void TestAccess::textBoxesReportWholeRuns_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    for (const char *box : {"Text1", "Text2", "Text3", "board 42", "sequence 5"}) {
        for (const char *text : {"63", "7", "90"})
            QTest::addRow("%s, %s", box, text) << box << text;
    }
    QTest::newRow("Text1, empty") << "Text1"
                                  << "";
    QTest::newRow("typed text") << "board 42"
                                << "ambo e terno";
}

void TestAccess::textBoxesReportWholeRuns()
{
    // Every read-out and cell gives its whole text, and one run of attributes over all of it
    // from any offset in it, with its font and colours: readers speak what they read run by
    // run, so "63" is said whole.
    QFETCH(QString, box);
    QFETCH(QString, text);
    Windows s({});
    QLineEdit *edit = box == "board 42"     ? s.board.cellEdit(42)
                      : box == "sequence 5" ? s.sequence.cellEdit(5)
                                            : s.form.control<QLineEdit>(qPrintable(box));
    edit->setText(text);
    // As the box shows it: red, blue or the window's text colour, bold or not.
    const QColor colour = edit->palette().color(QPalette::Text);
    const bool bold = edit->font().bold();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    QAccessibleTextInterface *ti = iface->textInterface();
    QVERIFY(ti);
    QVERIFY(iface->editableTextInterface());
    QCOMPARE(ti->characterCount(), text.size());
    QCOMPARE(ti->text(0, ti->characterCount()), text);
    QCOMPARE(iface->text(QAccessible::Value), text);
    for (int offset = 0; offset <= text.size(); ++offset) {
        int start = -2;
        int end = -2;
        const QString attributes = ti->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, int(text.size()));
        QVERIFY2(attributes.contains("font-family:" + edit->font().family() + ";"),
                 qPrintable(attributes));
        QVERIFY2(attributes.contains(QStringLiteral("color:rgb(%1,%2,%3)")
                                         .arg(colour.red())
                                         .arg(colour.green())
                                         .arg(colour.blue())),
                 qPrintable(attributes));
        QCOMPARE(attributes.contains("font-weight:bold"), bold);
    }
    int start = 0;
    int end = 0;
    ti->attributes(int(text.size()) + 1, &start, &end);
    QCOMPARE(start, -1);
    // Characters have their own places, left to right.
    s.form.show();
    s.board.show();
    s.sequence.show();
    QVERIFY(QTest::qWaitForWindowExposed(edit->window()));
    for (int i = 1; i < text.size(); ++i)
        QVERIFY(ti->characterRect(i).left() > ti->characterRect(i - 1).left());
    QVERIFY(ti->characterRect(int(text.size())).isNull());
}

void TestAccess::endOfGameIsTold()
{
    // The 90th draw says the game is complete; a press after it says so, once a press, and
    // changes nothing on the screen.
    QList<int> order;
    for (int n = 90; n >= 1; --n)
        order << n;
    auto *generator = new ScriptedGeneratore({});
    for (int n : order)
        generator->push(n);
    Form1 form(std::make_unique<novantara::engine::Partita>(
        std::unique_ptr<novantara::engine::Sorgente>(generator)));
    form.setCallClock(unhurried());
    Form2 board;
    QObject::connect(&form, &Form1::boardCell, &board, &Form2::setCell);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < 89; ++i)
        form.Command1_Click();
    sent().clear();
    form.Command1_Click();
    QCOMPARE(notices(), QStringList{"Estratto il 1, totale 90: tutti i numeri sono usciti"});
    QCOMPARE(statusBar(&form)->text(QAccessible::Name),
             QStringLiteral("Ultimo estratto 1, totale 90: tutti i numeri sono usciti"));

    const auto screen = [&] {
        QStringList out;
        for (const char *name : {"Text1", "Text2", "Text3"})
            out << form.control<QLineEdit>(name)->text();
        for (const char *name : {"Picture1", "Picture2"})
            out << accessibleName(form.control<QWidget>(name));
        // What the operator sees of the units picture, pixel for pixel.
        const QImage units = form.control<QWidget>("Picture2")->grab().toImage();
        out << QString::fromLatin1(
            QCryptographicHash::hash(QByteArrayView(units.constBits(), units.sizeInBytes()),
                                     QCryptographicHash::Sha256)
                .toHex());
        for (int n = 1; n <= 90; ++n)
            out << board.cell(n);
        return out;
    };
    const QStringList before = screen();
    sent().clear();
    form.Command1_Click();
    form.Command1_Click();
    QCOMPARE(notices(),
             QStringList({"Tutti i 90 numeri sono usciti", "Tutti i 90 numeri sono usciti"}));
    QCOMPARE(screen(), before);
    QCOMPARE(form.partita().totale(), 90);
}

void TestAccess::drawSendsOnlyWhatChanged()
{
    // A draw tells a reader one notice and, with Qt 6.8, the status line's new name, which no
    // reader speaks, and no more: readers follow the text of the box that has the focus only, and
    // read the read-outs afresh when asked; no change of the button's description, which one
    // would speak; the picture boxes say their digits when asked, without a rename. What is
    // typed into the box with the focus is told.
    Windows s({42, 47, 7});
    s.show();
    QCOMPARE(QApplication::focusWidget(), s.form.control<QPushButton>("Command1"));
    s.form.Command1_Click();
    for (const int expectedTotal : {2, 3}) {
        sent().clear();
        s.form.Command1_Click();
        QStringList events;
        for (const Sent &e : sent())
            if (!e.announced)
                events << QStringLiteral("%1 %2")
                              .arg(int(e.type))
                              .arg(qobject_cast<novantara::forms::StatusLine *>(e.object)
                                       ? QStringLiteral("status line")
                                   : e.object ? e.object->objectName()
                                              : QString::number(int(e.role)));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const QStringList told{QStringLiteral("%1 status line").arg(int(QAccessible::NameChanged))};
#else
        const QStringList told;
#endif
        QCOMPARE(events, told);
        QCOMPARE(notices().size(), 1);
        QVERIFY(notices().first().endsWith(QStringLiteral(", totale %1").arg(expectedTotal)));
    }
    QCOMPARE(s.name("Picture1"), QStringLiteral("Decine, vuoto"));
    QCOMPARE(s.name("Picture2"), QStringLiteral("Unità, 7"));

    auto *text1 = s.form.control<QLineEdit>("Text1");
    text1->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), text1);
    sent().clear();
    QTest::keyClick(text1, Qt::Key_9);
    QCOMPARE(text1->text(), QStringLiteral("9"));
    QVERIFY2(sentAbout(text1, QAccessible::TextUpdated) +
                     sentAbout(text1, QAccessible::TextInserted) >
                 0,
             "typing into the focused read-out was not told");
}

void TestAccess::hiddenCellsAreRenamedWhenShown()
{
    // Cells written while their window is hidden say nothing then; when it shows, a reader
    // is told the new names of those cells, and of no other.
    Windows s({});
    s.board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.board));
    s.board.hide();
    s.board.setCell(42, "42");
    s.board.setCell(7, "7");
    s.board.setCell(7, QString());
    QCOMPARE(sentAbout(s.board.cellEdit(42), QAccessible::NameChanged), 0);
    s.board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.board));
    QCOMPARE(sentAbout(s.board.cellEdit(42), QAccessible::NameChanged), 1);
    QCOMPARE(sentAbout(s.board.cellEdit(7), QAccessible::NameChanged), 0);
    // While it shows, a write is told at once.
    s.board.setCell(42, QString());
    QCOMPARE(sentAbout(s.board.cellEdit(42), QAccessible::NameChanged), 2);
    QCOMPARE(accessibleName(s.board.cellEdit(42)), QStringLiteral("42, non uscito"));
}

void TestAccess::leavingABoxSaysNothingOfItsSelection()
{
    // Tab away from a read-out or a cell: its selection goes (or stays, on the sequence
    // screen), and a reader hears nothing of it over the next control.
    Windows s({42});
    s.show();
    s.form.Command1_Click();
    auto *text1 = s.form.control<QLineEdit>("Text1");
    text1->setFocus(Qt::TabFocusReason);
    QVERIFY(text1->hasSelectedText());
    sent().clear();
    s.form.control<QWidget>("Picture1")->setFocus(Qt::TabFocusReason);
    QCOMPARE(sentAbout(text1, QAccessible::TextSelectionChanged), 0);
    s.form.hide();
    s.sequence.setCell(2, "42");
    s.sequence.show();
    QVERIFY(QTest::qWaitForWindowActive(&s.sequence));
    s.sequence.cellEdit(2)->setFocus(Qt::TabFocusReason);
    sent().clear();
    s.sequence.cellEdit(3)->setFocus(Qt::TabFocusReason);
    QVERIFY(s.sequence.cellEdit(2)->hasSelectedText());
    QCOMPARE(sentAbout(s.sequence.cellEdit(2), QAccessible::TextSelectionChanged), 0);
}

void TestAccess::pictureNamesFollowTheDraw_data()
{
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<bool>("newGame");
    QTest::addColumn<QString>("tens");
    QTest::addColumn<QString>("units");
    QTest::newRow("42") << QList<int>{42} << false << "Decine, 4"
                        << "Unità, 2";
    QTest::newRow("90") << QList<int>{90} << false << "Decine, 9"
                        << "Unità, 0";
    QTest::newRow("7 after 42 empties the tens") << QList<int>{42, 7} << false << "Decine, vuoto"
                                                 << "Unità, 7";
    QTest::newRow("new game") << QList<int>{42} << true << "Decine, vuoto"
                              << "Unità, vuoto";
}

void TestAccess::pictureNamesFollowTheDraw()
{
    // The digit boxes say which digit they show, or that they are empty.
    QFETCH(QList<int>, draws);
    QFETCH(bool, newGame);
    auto *generator = new ScriptedGeneratore({});
    for (int n : draws)
        generator->push(n);
    Form1 form(std::make_unique<novantara::engine::Partita>(
        std::unique_ptr<novantara::engine::Sorgente>(generator)));
    for (qsizetype i = 0; i < draws.size(); ++i)
        form.Command1_Click();
    if (newGame)
        form.Command4_Click();
    QTEST(accessibleName(form.control<PictureBox>("Picture1")), "tens");
    QTEST(accessibleName(form.control<PictureBox>("Picture2")), "units");
}

void TestAccess::everyDrawIsAnnounced()
{
    // Each draw, and a new game, appears as a notification with the sentence to speak; the
    // focus stays on "Estrai il numero".
    Windows s({42, 7, 90});
    s.show();
    auto *command1 = s.form.control<QPushButton>("Command1");
    QCOMPARE(QApplication::focusWidget(), command1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(command1, Qt::Key_Space);
    QTest::mouseClick(s.form.control<QPushButton>("Command4"), Qt::LeftButton);
    command1->setFocus();
    QTest::keyClick(command1, Qt::Key_Space);
    QTRY_COMPARE(
        notices(),
        QStringList({"Estratto il 42, totale 1", "Estratto il 7, totale 2",
                     "Estratto il 90, totale 3", "Nuova partita, nessun numero estratto",
                     "Estratto il " + s.form.control<QLineEdit>("Text1")->text() + ", totale 1"}));
    QCOMPARE(QApplication::focusWidget(), command1);
}

void TestAccess::lastCallIsInTheStatusBar()
{
    // A reader asked for the draw screen's status bar finds, first, one that shows and says
    // the last number and the total, or that nothing is out; asked where the focus is on
    // "Estrai il numero", it adds the last call. The two never say the same, as Orca drops a
    // status bar that repeats the focused control's description. Neither is told as it
    // changes, so a draw makes the reader say nothing more than the call.
    Windows s({42, 7, 90});
    auto *command1 = s.form.control<QPushButton>("Command1");
    const auto status = [&] {
        QAccessibleInterface *bar = statusBar(&s.form);
        return bar ? bar->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    const auto described = [&] {
        return QAccessible::queryAccessibleInterface(command1)->text(QAccessible::Description);
    };
    QVERIFY(statusBar(&s.form)->state().invisible);
    s.show();
    QVERIFY(!statusBar(&s.form)->state().invisible);
    QCOMPARE(status(), QStringLiteral("Nessun numero estratto"));
    QCOMPARE(described(), QString());
    // Orca 48 keeps a description it has read until it is told that the control has the
    // focus, which it has: it is told so after a draw that leaves what it read behind, and
    // only then.
    QAccessible::State focused;
    focused.focused = true;
    const auto toldFocus = [&] {
        int told = 0;
        for (const Sent &e : sent())
            told +=
                e.object == command1 && e.type == QAccessible::StateChanged && e.changed == focused;
        return told;
    };
    const int toldOnQt68 = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? 1 : 0;
    sent().clear();
    QTest::keyClick(command1, Qt::Key_Space);
    QCOMPARE(toldFocus(), toldOnQt68);
    QTest::keyClick(command1, Qt::Key_Space);
    QCOMPARE(toldFocus(), toldOnQt68);
    QCOMPARE(status(), QStringLiteral("Ultimo estratto 7, totale 2"));
    QCOMPARE(described(), QStringLiteral("Estratto il 7, totale 2"));
    QCOMPARE(s.form.control<QLineEdit>("Text1")->text(), QStringLiteral("7"));
    QTest::keyClick(command1, Qt::Key_Space);
    QCOMPARE(described(), QStringLiteral("Estratto il 90, totale 3"));
    QCOMPARE(toldFocus(), 2 * toldOnQt68);
    QCOMPARE(sentAbout(command1, QAccessible::DescriptionChanged), 0);
    s.form.Command4_Click();
    QCOMPARE(status(), QStringLiteral("Nessun numero estratto"));
    QCOMPARE(described(), QString());
}

void TestAccess::hiddenWindowsStaySilent()
{
    // Writes to the hidden board and sequence send nothing a reader would speak; a draw on
    // a hidden draw screen announces nothing. Shown, the same writes do reach the reader.
    Windows s({42, 7});
    s.form.Command1_Click();
    QCOMPARE(s.board.cell(42), QStringLiteral("42"));
    QCOMPARE(speakableAbout(&s.board), 0);
    QCOMPARE(speakableAbout(&s.sequence), 0);
    QCOMPARE(speakableAbout(&s.form), 0);
    QCOMPARE(notices(), QStringList());

    s.board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.board));
    s.form.Command1_Click();
    QCOMPARE(s.board.cell(7), QStringLiteral("7"));
    QVERIFY(speakableAbout(&s.board) > 0);
    QCOMPARE(speakableAbout(&s.sequence), 0);
}

void TestAccess::activationIsToldWithoutAStaleState()
{
    // Readers learn of a window's activation from the activation itself. No state change of
    // a window reaches them: Qt's carries the state before the change, and Orca takes its
    // "deactivated" for the focus leaving the window it has just come back to.
    Windows s({});
    s.show();
    s.board.show();
    s.board.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.board));
    s.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.form));
    for (const Sent &e : sent())
        QVERIFY2(!e.activeChanged, qPrintable(e.name));
}

void TestAccess::aLateBridgeIsToldWhereTheFocusIs()
{
    // A bridge that comes up after the window has the focus, as on a busy machine where its bus
    // answered after the window manager, missed the activation: it is told of the focused
    // control instead.
    Windows s({});
    s.show();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    sent().clear();
    QAccessible::setActive(true);
    QCOMPARE(sentAbout(focus, QAccessible::Focus), 0); // queued: the bridge is not connected yet
    QTRY_COMPARE(sentAbout(focus, QAccessible::Focus), 1);
}

void TestAccess::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("drawn");
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers() << false << 1;
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << false << 1;
    QTest::newRow("held Return repeats nothing")
        << Qt::Key_Return << Qt::KeyboardModifiers() << true << 0;
    QTest::newRow("Ctrl+Return is not a press")
        << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 0;
}

void TestAccess::enterPressesTheFocusedButton()
{
    // Enter on a focused push button presses it, on each screen.
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, drawn);
    Windows s({});
    s.show();
    const auto press = [&](QWidget *w) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(w, &event);
    };
    press(s.form.control<QPushButton>("Command1"));
    QCOMPARE(s.form.partita().totale(), drawn);

    // The switching buttons too.
    QSignalSpy toBoard(&s.form, &Form1::switchRequested);
    QSignalSpy toDraw(&s.board, &Form2::switchRequested);
    press(s.form.control<QPushButton>("Command2"));
    press(s.board.control<QPushButton>("Command2"));
    QCOMPARE(toBoard.count(), drawn);
    QCOMPARE(toDraw.count(), drawn);
    if (drawn) {
        QCOMPARE(toBoard.first().first().value<novantara::Screen>(), novantara::Screen::Board);
        QCOMPARE(toDraw.first().first().value<novantara::Screen>(), novantara::Screen::Draw);
    }
}

void TestAccess::menuKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("leave");
    QTest::addColumn<int>("abouts");
    QTest::newRow("F10, Enter") << int(Qt::Key_F10) << int(Qt::Key_Return) << 1;
    QTest::newRow("F10, Esc") << int(Qt::Key_F10) << int(Qt::Key_Escape) << 0;
    QTest::newRow("F10, F10") << int(Qt::Key_F10) << int(Qt::Key_F10) << 0;
    QTest::newRow("Alt, Enter") << int(Qt::Key_Alt) << int(Qt::Key_Return) << 1;
}

void TestAccess::menuKeys()
{
    // F10 and Alt alone highlight "Info" in the menu bar without running it, on every screen
    // and from whatever control has the focus; Enter runs it once, Esc or F10 again leave it,
    // and the focus goes back where it was.
    QFETCH(int, key);
    QFETCH(int, leave);
    QFETCH(int, abouts);
    const auto press = [](QWidget *w, int k) { QTest::keyClick(w, Qt::Key(k)); };
    Windows s({});
    const std::pair<novantara::forms::MainForm *, QList<QWidget *>> starts[] = {
        {&s.form, {s.form.control<QLineEdit>("Text1"), s.form.control<QPushButton>("Command1")}},
        {&s.board, {s.board.cellEdit(12)}},
        {&s.sequence, {s.sequence.cellEdit(12)}},
    };
    for (const auto &[form, controls] : starts) {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QSignalSpy about(form, &novantara::forms::MainForm::aboutRequested);
        for (QWidget *control : controls) {
            about.clear();
            control->setFocus();
            press(control, key);
            QMenuBar *bar = form->menuBar();
            QVERIFY2(bar->hasFocus(), qPrintable(control->objectName()));
            QCOMPARE(bar->activeAction(), form->infoAction());
            QCOMPARE(about.count(), 0);
            press(bar, leave);
            QCOMPARE(about.count(), abouts);
            QVERIFY(!bar->activeAction());
            QCOMPARE(QApplication::focusWidget(), control);
        }
        form->hide();
    }
}

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
