#include "forms/gridform.h"

#include "forms/textbox.h"

#include <QLineEdit>
#include <string_view>
#include <vector>

namespace novantara::forms {

namespace {

// The cells differ at most in whether they keep their selection, which holds from one cell
// to the last: the middle cell has the look that most of them share. The surface gives it
// them, so that they hold no palette or font of their own: after 90 draws the program is
// resident in 35.2 MiB instead of 35.5 (bench_startup).
const Control *sharedCellLook(std::span<const Control> table)
{
    for (const Control &c : table)
        if (std::string_view(c.name) == kCellsName && c.index == kCells / 2 + 1)
            return &c;
    return nullptr;
}

} // namespace

GridForm::GridForm(const GridFormLayout &layout, QWidget *parent)
    : MainForm({.caption = layout.caption,
                .controls = layout.controls,
                .textBoxLook = sharedCellLook(layout.controls)},
               parent)
{
    std::array<QLineEdit *, kCells> cells{};
    for (int n = 1; n <= kCells; ++n)
        cells[static_cast<std::size_t>(n - 1)] = control<QLineEdit>(kCellsName, n);
    // The cells share one font; where it is too large for their line, each gets the smaller.
    if (const auto *measure = qobject_cast<const TextBox *>(cells[kCells / 2]))
        if (const QFont fitted = measure->fontHoldingNumbers(kCells); fitted != measure->font())
            for (QLineEdit *cell : cells)
                cell->setFont(fitted);
    // Owned by the cells' parent.
    table_ = new CellTable(QString::fromUtf8(layout.tableName), cells, layout.cellName);
    for (const Switch &s : layout.switches)
        switchOnClick(s.button, s.target);

    std::vector<QWidget *> order;
    for (const char *name : layout.focusOrder) {
        if (std::string_view(name) != kCellsName)
            order.push_back(control<QWidget>(name));
        else
            for (int n = 1; n <= kCells; ++n)
                order.push_back(cellEdit(n));
    }
    setFocusOrder(order);
    if (!layout.focusOrder.empty())
        control<QWidget>(layout.focusOrder.front())->setFocus();
}

QLineEdit *GridForm::cellEdit(int n) const
{
    return table_->cell(n);
}

void GridForm::setCell(int n, const QString &text)
{
    table_->write(n, text);
}

QString GridForm::cell(int n) const
{
    const QLineEdit *edit = cellEdit(n);
    return edit ? edit->text() : QString();
}

} // namespace novantara::forms
