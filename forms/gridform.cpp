#include "forms/cellgrid.h"

#include <QLineEdit>

namespace novantara {

GridForm::GridForm(const char *caption, std::span<const forms::Control> table, QWidget *parent)
    : MainForm(caption, {kMainClientSize.width, kMainClientSize.height}, table, "Info", parent)
{
    for (int n = 1; n <= kCells; ++n)
        cells_[static_cast<std::size_t>(n)] = control<QLineEdit>("Text1", n);
}

void GridForm::warmUpCells(std::span<const forms::Control> table)
{
    // A few cells: the first draw makes and fills all of them while the window is hidden, and
    // every cell takes the same code and look.
    constexpr std::size_t kWarmCells = 3;
    forms::warmUp(table.last(kCells).first(kWarmCells));
}

QLineEdit *GridForm::cellEdit(int n) const
{
    return n >= 1 && n <= kCells ? cells_[static_cast<std::size_t>(n)] : nullptr;
}

QWidget *GridForm::chainCells(QWidget *before)
{
    QWidget *previous = before;
    for (int n = 1; n <= kCells; ++n) {
        setTabOrder(previous, cellEdit(n));
        previous = cellEdit(n);
    }
    return previous;
}

void GridForm::setCell(int n, const QString &text)
{
    if (QLineEdit *edit = cellEdit(n))
        edit->setText(text);
}

QString GridForm::cell(int n) const
{
    const QLineEdit *edit = cellEdit(n);
    return edit ? edit->text() : QString();
}

} // namespace novantara
