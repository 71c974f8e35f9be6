/*
 * Drives the board and sequence windows as a user would and checks cell placement, focus order,
 * typing, cell writes and selection. Most checks are data-driven: a flag in each row picks the
 * window, and the test then works through the shared GridForm interface, so both windows meet the
 * same expectations. Each test builds its own forms, so no cell text carries over from one to the
 * next. Tests that depend on keyboard focus first show the window and wait until it is active.
 */
#include "forms/look.h"
#include "screens/board/form2.h"
#include "screens/sequence/form3.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

using novantara::Form2;
using novantara::Form3;
using novantara::Screen;
using novantara::forms::GridForm;
namespace forms = novantara::forms;

namespace {

// A spy holds one argument list per emission, oldest first, so comparing the result checks the
// order of the requests as well as their targets.
QList<Screen> targets(const QSignalSpy &spy)
{
    QList<Screen> out;
    for (const QList<QVariant> &arguments : spy)
        out << arguments.at(0).value<Screen>();
    return out;
}

std::unique_ptr<GridForm> makeGrid(bool board)
{
    if (board)
        return std::make_unique<Form2>();
    return std::make_unique<Form3>();
}

} // namespace

class TestGridForms : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once before the first test, so the look is in place before a form is built.
    void initTestCase() { novantara::forms::applyLook(*qApp); }

    // QTest pairs a slot with its _data slot by name and runs it once for each row added there.
    void cellsFollowTheGrid_data();
    void cellsFollowTheGrid();
    void switchesAndFocus();
    void typedTextStaysUntilWritten();
    void writesOutsideTheGridIgnored_data();
    void writesOutsideTheGridIgnored();
    void selectionShownOnlyFromSecondSequenceCell_data();
    void selectionShownOnlyFromSecondSequenceCell();
};

void TestGridForms::cellsFollowTheGrid_data()
{
    QTest::addColumn<bool>("board");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QRect>("geometry");
    // Left 720 + 840 c, top 840 + 600 r, 852 wide; 612 high on the board, 492 in the sequence.
    QTest::newRow("board 1") << true << 1 << QRect(48, 56, 57, 41);
    // Fifteen layout units make a pixel: column 9 gives (720 + 840 * 9) / 15 = 552, and the width
    // 852 / 15 = 56.8 rounds to 57.
    QTest::newRow("board 10") << true << 10 << QRect(552, 56, 57, 41);
    QTest::newRow("board 11") << true << 11 << QRect(48, 96, 57, 41);
    // Last row, index 8: (840 + 600 * 8) / 15 = 376.
    QTest::newRow("board 90") << true << 90 << QRect(552, 376, 57, 41);
    // Only the height differs from the board: 492 / 15 = 32.8 rounds to 33, against 612 / 15 =
    // 40.8 and 41.
    QTest::newRow("sequence 1") << false << 1 << QRect(48, 56, 57, 33);
    QTest::newRow("sequence 90") << false << 90 << QRect(552, 376, 57, 33);
}

void TestGridForms::cellsFollowTheGrid()
{
    // Cell n sits in row (n-1)/10, column (n-1)%10, with each screen's height.
    QFETCH(bool, board);
    QFETCH(int, cell);
    QFETCH(QRect, geometry);
    const std::unique_ptr<GridForm> form = makeGrid(board);
    QLineEdit *edit = form->cellEdit(cell);
    // A failed QVERIFY returns from the test, so the lines below never dereference a null cell.
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), QStringLiteral("Text1(%1)").arg(cell));
    QCOMPARE(edit->geometry(), geometry);
}

void TestGridForms::switchesAndFocus()
{
    // Each screen has its two switching buttons and its focus order.
    Form2 board;
    Form3 sequence;
    QCOMPARE(board.infoAction()->objectName(), QStringLiteral("Info"));

    // Board: "Estrai", cells 1..90, the sequence button. Sequence: "Tabellone", "Estrai", cells.
    board.show();
    QVERIFY(QTest::qWaitForWindowActive(&board));
    QCOMPARE(QApplication::focusWidget(), board.control<QPushButton>("Command2"));
    // Works only while the widget's window is active, because the application's focus widget
    // follows the active window.
    const auto tabFrom = [](QWidget *from) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    QCOMPARE(tabFrom(board.control<QPushButton>("Command2")), board.cellEdit(1));
    QCOMPARE(tabFrom(board.cellEdit(45)), board.cellEdit(46));
    QCOMPARE(tabFrom(board.cellEdit(90)), board.control<QPushButton>("Command3"));
    QCOMPARE(tabFrom(board.control<QPushButton>("Command3")),
             board.control<QPushButton>("Command2"));
    // Out of the way before the sequence window has to become the active one.
    board.hide();
    sequence.show();
    QVERIFY(QTest::qWaitForWindowActive(&sequence));
    QCOMPARE(QApplication::focusWidget(), sequence.control<QPushButton>("Command2"));
    QCOMPARE(tabFrom(sequence.control<QPushButton>("Command2")),
             sequence.control<QPushButton>("Command1"));
    QCOMPARE(tabFrom(sequence.control<QPushButton>("Command1")), sequence.cellEdit(1));
    QCOMPARE(tabFrom(sequence.cellEdit(90)), sequence.control<QPushButton>("Command2"));

    QSignalSpy boardSwitches(&board, &forms::MainForm::switchRequested);
    QTest::mouseClick(board.control<QPushButton>("Command2"), Qt::LeftButton);
    QTest::mouseClick(board.control<QPushButton>("Command3"), Qt::LeftButton);
    QCOMPARE(targets(boardSwitches), (QList<Screen>{Screen::Draw, Screen::Sequence}));
    QSignalSpy sequenceSwitches(&sequence, &forms::MainForm::switchRequested);
    QTest::mouseClick(sequence.control<QPushButton>("Command1"), Qt::LeftButton);
    QTest::mouseClick(sequence.control<QPushButton>("Command2"), Qt::LeftButton);
    QCOMPARE(targets(sequenceSwitches), (QList<Screen>{Screen::Draw, Screen::Board}));
}

void TestGridForms::typedTextStaysUntilWritten()
{
    // Text typed into a cell stays until the program writes that cell; no limit on its length.
    Form2 board;
    board.show();
    QVERIFY(QTest::qWaitForWindowActive(&board));
    QLineEdit *cell = board.cellEdit(12);
    QTest::mouseClick(cell, Qt::LeftButton);
    QTest::keyClicks(cell, QStringLiteral("ciao"));
    // Far below QLineEdit's default limit of 32767 characters, so a shorter limit set on the cells
    // would cut the text and fail the comparison.
    const QString flood(5000, QLatin1Char('x'));
    QTest::keyClicks(board.cellEdit(13), flood);
    QCOMPARE(board.cell(12), QStringLiteral("ciao"));
    QCOMPARE(board.cell(13), flood);
    board.setCell(12, QStringLiteral("12"));
    QCOMPARE(board.cell(12), QStringLiteral("12"));
    board.setCell(13, QString());
    QCOMPARE(board.cell(13), QString());
}

void TestGridForms::writesOutsideTheGridIgnored_data()
{
    QTest::addColumn<bool>("board");
    QTest::addColumn<int>("cell");
    for (const bool board : {true, false}) {
        const char *screen = board ? "board" : "sequence";
        // 0 and 91 lie just past either end. The extremes catch arithmetic done before the range
        // check: n - 1 overflows for the smallest int.
        for (const int cell :
             {0, 91, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
            // The temporary text lasts until the end of this statement, which is enough because
            // newRow copies the tag.
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(screen).arg(cell)))
                << board << cell;
        }
    }
}

void TestGridForms::writesOutsideTheGridIgnored()
{
    // A write to a cell that does not exist changes no cell and adds none; reading it gives "".
    QFETCH(bool, board);
    QFETCH(int, cell);
    const std::unique_ptr<GridForm> form = makeGrid(board);
    // Each cell holds its own number, so a stray write shows up in the final loop whichever cell
    // it hits.
    for (int n = 1; n <= novantara::forms::kCells; ++n)
        form->setCell(n, QString::number(n));
    form->setCell(cell, QStringLiteral("x"));
    QVERIFY(!form->cellEdit(cell));
    QCOMPARE(form->cell(cell), QString());
    // Counts every line edit in the window, so one created by the write would make 91.
    QCOMPARE(form->findChildren<QLineEdit *>().size(), novantara::forms::kCells);
    for (int n = 1; n <= novantara::forms::kCells; ++n)
        QCOMPARE(form->cell(n), QString::number(n));
}

void TestGridForms::selectionShownOnlyFromSecondSequenceCell_data()
{
    QTest::addColumn<bool>("board");
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("kept");
    QTest::newRow("board 1") << true << 1 << false;
    QTest::newRow("board 50") << true << 50 << false;
    QTest::newRow("sequence 1") << false << 1 << false;
    // Cells 1 and 2 bracket the point where the behaviour changes.
    QTest::newRow("sequence 2") << false << 2 << true;
    QTest::newRow("sequence 90") << false << 90 << true;
}

void TestGridForms::selectionShownOnlyFromSecondSequenceCell()
{
    // Sequence cells 2..90 keep their selection without focus; cell 1 and board cells do not.
    QFETCH(bool, board);
    QFETCH(int, cell);
    QFETCH(bool, kept);
    const std::unique_ptr<GridForm> form = makeGrid(board);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QLineEdit *edit = form->cellEdit(cell);
    // Focus needs another cell to go to; cell 90 has no successor, so it uses 89.
    QLineEdit *next = form->cellEdit(cell == 90 ? 89 : cell + 1);
    edit->setText(QStringLiteral("42"));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Selected only once focus has arrived, so gaining focus cannot alter the selection under
    // test.
    edit->selectAll();
    // A plain QLineEdit drops its selection when focus moves to another widget, so the rows
    // expecting true need cells that behave differently.
    next->setFocus();
    QTRY_VERIFY(next->hasFocus());
    QCOMPARE(edit->hasSelectedText(), kept);
}

// Creates the QApplication that qApp refers to in initTestCase, then runs the slots.
QTEST_MAIN(TestGridForms)
#include "tst_gridforms.moc"
