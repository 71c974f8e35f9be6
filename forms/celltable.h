#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

#include <array>
#include <span>

class QLineEdit;

namespace novantara::forms {

// Cells 1..90 of a window as screen readers read them: a table of 9 rows and 10 columns, each
// cell named by what it stands for and holds. The cells stay the text boxes they are.
class CellTable : public QObject
{
    Q_OBJECT
public:
    static constexpr int kColumns = 10;
    static constexpr int kCount = 90;
    // The row and the column of cell n, from 0, top left first.
    static constexpr int row(int n) { return (n - 1) / kColumns; }
    static constexpr int column(int n) { return (n - 1) % kColumns; }
    // What cell n says, given the text the program wrote into it.
    using CellName = QString (*)(int n, const QString &text);

    // `cells` holds cells 1..90 in number order; the table is a child of their parent.
    CellTable(const QString &name, std::span<QLineEdit *const> cells, CellName cellName);

    QString name() const { return name_; }
    QLineEdit *cell(int n) const;
    // The program writes text into cell n; what the operator types there is shown beside it.
    void write(int n, const QString &text);
    QString cellName(int n) const;
    // The number of `cell`, or 0 when it is none of this table's.
    int numberOf(const QObject *cell) const;
    // The table `cell` belongs to, if any: a table stands beside its cells.
    static CellTable *of(const QObject *cell);

    // What the table and each of its cells are for screen readers, for the accessibility
    // layer's factory.
    static QAccessibleInterface *tableInterface(CellTable *table);
    QAccessibleInterface *cellInterface(QLineEdit *cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(int n);
    void sendName(int n);

    QString name_;
    CellName cellName_;
    std::array<QLineEdit *, kCount + 1> cells_{};
    // What the program last wrote into each cell: its name says what that stands for.
    std::array<QString, kCount + 1> written_;
    // What a reader was last told each cell is called; a change made while the window is
    // hidden is told when it shows.
    std::array<QString, kCount + 1> told_;
};

} // namespace novantara::forms
