#pragma once

// What screen readers hear beyond the controls' names: spoken notices, text boxes that report
// their whole text, grids of cells read as tables, and silence from the windows that are not
// showing.

#include <QAccessible>
#include <QString>
#include <QWidget>

#include <array>
#include <span>

class QLineEdit;

namespace novantara::forms {

// Gives the form layer's controls what they tell screen readers; the form builder calls it
// before it makes a window's first control.
void installAccessibleInterfaces();

// The notice a screen reader presents: its sentence is the text of the label it holds, which
// is what braille and the reader's history show.
class Notice : public QWidget
{
    Q_OBJECT
public:
    explicit Notice(QWidget *parent);
};

// An invisible status bar that screen readers announce a notice of each time it is given a
// sentence, without a role word before it. Nothing is drawn and it takes no clicks or focus.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);
    ~Announcer() override;

    // Spoken at once, over what was being said; only while the window is showing, so a hidden
    // window stays silent.
    void announce(const QString &sentence);
    QString sentence() const { return sentence_; }
    Notice *notice() const { return notice_; }
    // The notice's text, for the accessibility layer.
    QAccessible::Id textId() const { return textId_; }

private:
    Notice *notice_;
    QString sentence_;
    QAccessible::Id textId_;
};

// Cells 1..90 of a window as screen readers read them: a table of 9 rows and 10 columns, each
// cell named by what it stands for and holds. The cells stay the text boxes they are.
class CellTable : public QObject
{
    Q_OBJECT
public:
    static constexpr int kColumns = 10;
    static constexpr int kCount = 90;
    // What cell n says, given the text it holds.
    using CellName = QString (*)(int n, const QString &text);

    // `cells` holds cells 1..90 in number order; the table is a child of their parent.
    CellTable(const QString &name, std::span<QLineEdit *const> cells, CellName cellName);
    ~CellTable() override;

    QString name() const { return name_; }
    QLineEdit *cell(int n) const;
    // The table cell that holds cell n, for the accessibility layer.
    QAccessible::Id cellId(int n) const;
    QString cellName(int n) const;
    // The number of `cell`, or 0 when it is none of this table's.
    int numberOf(const QObject *cell) const;
    // The table `cell` belongs to, if any.
    static CellTable *of(const QObject *cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(int n);
    void sendName(int n);

    QString name_;
    CellName cellName_;
    std::array<QLineEdit *, kCount + 1> cells_{};
    std::array<QAccessible::Id, kCount + 1> places_{};
    // What a reader was last told each cell is called; a change made while the window is
    // hidden is told when it shows.
    std::array<QString, kCount + 1> told_;
};

// Installs, once, a filter in front of the screen-reader bridge that drops what would be
// spoken about controls of a window that is not showing: text, name, value and selection
// changes. The tree's own events (created, shown, hidden, destroyed) still pass, so a reader's
// picture of the windows stays right. An update handler installed earlier (a test's) gets what
// passes instead of the bridge.
void quietHiddenWindows();

} // namespace novantara::forms
