/*
 * Presents a grid of line edits to screen readers as one table whose cells are the edits
 * themselves. A CellTable is a plain object beside its cells under their common parent, and cell
 * numbers run from 1 while the interfaces' child indexes run from 0. Program text comes in through
 * write(), typed text through the edits' own signal; both lead to a freshly built name, which is
 * sent to readers if it differs from the last one told. Changes in a hidden window wait for that
 * window's Show event.
 */
#include "forms/celltable.h"

#include "forms/textboxaccessible.h"

#include <QAccessibleObject>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace novantara::forms {

namespace {

// The table over the cells: it stands in the cells' place among their parent's children.
class CellTableAccessible : public QAccessibleObject, public QAccessibleTableInterface
{
public:
    explicit CellTableAccessible(CellTable *table) : QAccessibleObject(table) {}

    CellTable *cells() const { return static_cast<CellTable *>(object()); }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(cells()->parent());
    }
    int childCount() const override { return CellTable::kCount; }
    QAccessibleInterface *child(int index) const override
    {
        // Index 0 is cell 1. An index out of range, or a cell already destroyed, comes back from
        // cell() as null.
        QLineEdit *cell = cells()->cell(index + 1);
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // numberOf() gives 0 for an object that is no cell here, which becomes the -1 Qt expects
        // for "not a child".
        return child ? cells()->numberOf(child->object()) - 1 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Tests each cell's own rectangle, so a point in a gap between cells finds nothing
        // although rect() covers it.
        for (int n = 1; n <= CellTable::kCount; ++n)
            if (QAccessibleInterface *cell = child(n - 1); cell && cell->rect().contains(x, y))
                return cell;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? cells()->name() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QWidget *first = cells()->cell(1);
        // The first cell speaks for the whole grid; once it is gone the table counts as invisible.
        s.invisible = !first || !first->isVisible();
        return s;
    }
    QRect rect() const override
    {
        // Starts as a null rectangle, which a union ignores, so the result is exactly what
        // encloses the remaining cells.
        QRect all;
        for (int n = 1; n <= CellTable::kCount; ++n)
            if (QAccessibleInterface *cell = child(n - 1))
                all |= cell->rect();
        return all;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: with two base classes the table part lies at another address than the
        // object, and a void pointer can't be adjusted later.
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this)
                                                : nullptr;
    }

    // --- table
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // Checking the index alone would not do: row 0 with column kColumns would give the first
        // cell of row 1.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return child(row * CellTable::kColumns + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return CellTable::kColumns; }
    // Whole division, so this relies on kCount being a multiple of kColumns.
    int rowCount() const override { return CellTable::kCount / CellTable::kColumns; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}
};

// A cell is a text box that is itself the table's cell, named by what its table says of it.
// Readers present the cell that has the focus with its row, left to right: a box inside a
// cell of its own was shown in braille after its row, which came out backwards.
class CellAccessible : public TextBoxAccessible, public QAccessibleTableCellInterface
{
public:
    CellAccessible(QLineEdit *cell, CellTable *table, int n)
        : TextBoxAccessible(cell), table_(table), n_(n)
    {}

    QAccessible::Role role() const override { return QAccessible::Cell; }
    QString text(QAccessible::Text t) const override
    {
        if (table_ && t == QAccessible::Name)
            return table_->cellName(n_);
        // The table tells the row and the column: the cell saying them too made a reader
        // say them twice.
        if (t == QAccessible::Description)
            return QString();
        return TextBoxAccessible::text(t);
    }
    QAccessibleInterface *parent() const override
    {
        // With the table gone, the cell falls back to the place an ordinary text box has.
        return table_ ? QAccessible::queryAccessibleInterface(table_.data())
                      : TextBoxAccessible::parent();
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return TextBoxAccessible::interface_cast(t);
    }

    // --- table cell
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return CellTable::column(n_); }
    int rowIndex() const override { return CellTable::row(n_); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Becomes null by itself when the table is destroyed, which the checks above depend on.
    QPointer<CellTable> table_;
    int n_;
};

} // namespace

QAccessibleInterface *CellTable::tableInterface(CellTable *table)
{
    return new CellTableAccessible(table);
}

QAccessibleInterface *CellTable::cellInterface(QLineEdit *cell)
{
    return new CellAccessible(cell, this, numberOf(cell));
}

// The span must hold at least one cell, as its first one supplies the parent. Sharing that parent
// is what lets of() find the table from a cell.
CellTable::CellTable(const QString &name, std::span<QLineEdit *const> cells, CellName cellName)
    : QObject(cells.front()->parent()), name_(name), cellName_(cellName)
{
    for (int n = 1; n <= kCount && n <= int(cells.size()); ++n) {
        QLineEdit *cell = cells[std::size_t(n - 1)];
        cells_[std::size_t(n)] = cell;
        written_[std::size_t(n)] = cell->text();
        // Counts the starting name as told, so the first Show stays quiet about unchanged cells.
        told_[std::size_t(n)] = cellName_(n, cell->text());
        connect(cell, &QLineEdit::textChanged, this, [this, n] { textChanged(n); });
        // Cells go before their table when the window is destroyed.
        connect(cell, &QObject::destroyed, this, [this, n] { cells_[std::size_t(n)] = nullptr; });
    }
    cells.front()->window()->installEventFilter(this);
    // With a reader listening, a cell may have been given a plain text box's interface as it
    // was made, before it had a table: it gets its own.
    if (QAccessible::isActive())
        for (int n = 1; n <= kCount; ++n)
            if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(cell(n));
                made && !dynamic_cast<CellAccessible *>(made))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QLineEdit *CellTable::cell(int n) const
{
    return n >= 1 && n <= kCount ? cells_[std::size_t(n)] : nullptr;
}

void CellTable::write(int n, const QString &text)
{
    if (QLineEdit *c = cell(n)) {
        // Must precede setText(), which emits textChanged at once: the name is built there, and
        // against the old text it would gain a "mostra" ending.
        written_[std::size_t(n)] = text;
        c->setText(text);
    }
}

QString CellTable::cellName(int n) const
{
    const QLineEdit *c = cell(n);
    if (!c)
        return QString();
    // What the program wrote tells what the cell stands for; what was typed over it, what it
    // shows.
    const QString &written = written_[std::size_t(n)];
    QString name = cellName_(n, written);
    // If the program wrote "5" and the box now holds "8", the name for "5" gets ", mostra 8"; if
    // it holds only spaces, ", casella vuota".
    if (c->text() != written)
        name += c->text().trimmed().isEmpty() ? QStringLiteral(", casella vuota")
                                              : QStringLiteral(", mostra ") + c->text();
    return name;
}

int CellTable::numberOf(const QObject *cell) const
{
    for (int n = 1; n <= kCount; ++n)
        if (cells_[std::size_t(n)] == cell)
            return n;
    return 0;
}

CellTable *CellTable::of(const QObject *cell)
{
    if (!cell || !cell->parent())
        return nullptr;
    // Looks among the parent's direct children only, so tables deeper down are not searched.
    for (CellTable *table :
         cell->parent()->findChildren<CellTable *>(QString(), Qt::FindDirectChildrenOnly))
        if (table->numberOf(cell) > 0)
            return table;
    return nullptr;
}

// Sending while hidden would lose the name: the filter in front of the bridge drops the event, yet
// told_ would record it as told and the later Show would skip it.
void CellTable::textChanged(int n)
{
    // A hidden window's cells are told when it shows, all at once.
    if (cell(n)->window()->isVisible())
        sendName(n);
}

void CellTable::sendName(int n)
{
    if (!cell(n))
        return;
    QString name = cellName(n);
    if (name == told_[std::size_t(n)])
        return;
    // Stored before the event goes out, so a call that comes back here meanwhile finds nothing
    // new. The event carries no text; readers ask the cell for its name.
    told_[std::size_t(n)] = std::move(name);
    QAccessibleEvent event(cell(n), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

bool CellTable::eventFilter(QObject *watched, QEvent *event)
{
    // Sends only the names that changed while the window was hidden, since sendName() skips the
    // rest.
    if (event->type() == QEvent::Show && cell(1) && watched == cell(1)->window())
        for (int n = 1; n <= kCount; ++n)
            sendName(n);
    // The base returns false, so the window still handles its own event.
    return QObject::eventFilter(watched, event);
}

} // namespace novantara::forms
