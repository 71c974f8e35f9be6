#include "forms/celltable.h"

#include "forms/textboxaccessible.h"

#include <QAccessibleObject>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace novantara::forms {

namespace {

// A place in the table, holding its text box: readers say the row and the column when the
// focus comes to a box in another one.
class TableCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TableCellAccessible(CellTable *table, int n) : table_(table), n_(n) {}

    QAccessibleInterface *box() const
    {
        QLineEdit *cell = table_ ? table_->cell(n_) : nullptr;
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    }

    bool isValid() const override { return table_ && table_->cell(n_); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        const QAccessibleInterface *b = box();
        return b ? b->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(table_.data());
    }
    QAccessibleInterface *child(int index) const override { return index == 0 ? box() : nullptr; }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child == box() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *b = box();
        return b && b->rect().contains(x, y) ? b : nullptr;
    }
    QString text(QAccessible::Text) const override { return QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const QAccessibleInterface *b = box();
        return b ? b->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        const QAccessibleInterface *b = box();
        QAccessible::State s;
        s.invisible = !b || b->state().invisible;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return CellTable::column(n_); }
    int rowIndex() const override { return CellTable::row(n_); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<CellTable> table_;
    int n_;
};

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
        return QAccessible::accessibleInterface(cells()->cellId(index + 1));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int n = 1; n <= CellTable::kCount; ++n)
            if (QAccessible::accessibleInterface(cells()->cellId(n)) == child)
                return n - 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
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
        s.invisible = !first || !first->isVisible();
        return s;
    }
    QRect rect() const override
    {
        QRect all;
        for (int n = 1; n <= CellTable::kCount; ++n)
            if (QAccessibleInterface *cell = child(n - 1))
                all |= cell->rect();
        return all;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this)
                                                : nullptr;
    }

    // --- table
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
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

// A cell is a text box whose name is what its table says of it, sitting in its place in the
// table, which tells its row and column.
class CellAccessible : public TextBoxAccessible
{
public:
    CellAccessible(QLineEdit *cell, CellTable *table, int n)
        : TextBoxAccessible(cell), table_(table), n_(n)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (table_ && t == QAccessible::Name)
            return table_->cellName(n_);
        // Orca's "where am I" on a text box says its name and description, not the table
        // cell around it, which tells the row and the column on each move.
        if (t == QAccessible::Description)
            return CellTable::cellPlace(n_);
        return TextBoxAccessible::text(t);
    }

    QAccessibleInterface *parent() const override
    {
        return table_ ? QAccessible::accessibleInterface(table_->cellId(n_))
                      : TextBoxAccessible::parent();
    }

private:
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

CellTable::CellTable(const QString &name, std::span<QLineEdit *const> cells, CellName cellName)
    : QObject(cells.front()->parent()), name_(name), cellName_(cellName)
{
    for (int n = 1; n <= kCount && n <= int(cells.size()); ++n) {
        QLineEdit *cell = cells[std::size_t(n - 1)];
        cells_[std::size_t(n)] = cell;
        written_[std::size_t(n)] = cell->text();
        told_[std::size_t(n)] = cellName_(n, cell->text());
        connect(cell, &QLineEdit::textChanged, this, [this, n] { textChanged(n); });
        // Cells go before their table when the window is destroyed.
        connect(cell, &QObject::destroyed, this, [this, n] { cells_[std::size_t(n)] = nullptr; });
        places_[std::size_t(n)] =
            QAccessible::registerAccessibleInterface(new TableCellAccessible(this, n));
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

CellTable::~CellTable()
{
    for (int n = 1; n <= kCount; ++n)
        if (places_[std::size_t(n)])
            QAccessible::deleteAccessibleInterface(places_[std::size_t(n)]);
}

QAccessible::Id CellTable::cellId(int n) const
{
    return n >= 1 && n <= kCount ? places_[std::size_t(n)] : 0;
}

QLineEdit *CellTable::cell(int n) const
{
    return n >= 1 && n <= kCount ? cells_[std::size_t(n)] : nullptr;
}

void CellTable::write(int n, const QString &text)
{
    if (QLineEdit *c = cell(n)) {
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
    if (c->text() != written)
        name += c->text().trimmed().isEmpty() ? QStringLiteral(", casella vuota")
                                              : QStringLiteral(", mostra ") + c->text();
    return name;
}

QString CellTable::cellPlace(int n)
{
    return QStringLiteral("riga %1, colonna %2").arg(row(n) + 1).arg(column(n) + 1);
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
    for (CellTable *table :
         cell->parent()->findChildren<CellTable *>(QString(), Qt::FindDirectChildrenOnly))
        if (table->numberOf(cell) > 0)
            return table;
    return nullptr;
}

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
    told_[std::size_t(n)] = std::move(name);
    QAccessibleEvent event(cell(n), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

bool CellTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && cell(1) && watched == cell(1)->window())
        for (int n = 1; n <= kCount; ++n)
            sendName(n);
    return QObject::eventFilter(watched, event);
}

} // namespace novantara::forms
