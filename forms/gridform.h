#pragma once

// A main window whose only contents besides its buttons and captions are the 9 x 10 grid of
// numbered cells that the draw screen fills: the indexed set Text1, cell n in row (n - 1) / 10
// and column (n - 1) % 10. The board and the sequence screen are this window with their own
// tables, switches and focus order.

#include "forms/celltable.h"
#include "forms/mainform.h"

#include <array>

class QLineEdit;

namespace novantara::forms {

inline constexpr int kCells = CellTable::kCount;
// Names the cells, in one piece, in a focus order.
inline constexpr const char *kCellsName = "Text1";

struct CellGridLook
{
    int height;            // twips
    double points;         // "Wide Latin" size
    int keepSelectionFrom; // first cell that keeps its selection shown without focus
};

constexpr std::array<Control, kCells> cellGrid(CellGridLook look)
{
    std::array<Control, kCells> cells{};
    for (int n = 1; n <= kCells; ++n) {
        const int row = CellTable::row(n);
        const int column = CellTable::column(n);
        cells[static_cast<std::size_t>(n - 1)] = {
            .name = kCellsName,
            .kind = Kind::TextBox,
            .at = {720 + 840 * column, 840 + 600 * row},
            .size = {852, look.height},
            .font = {"Wide Latin", look.points},
            .back = rgb(0xFF8000),
            .fore = sys(SysColour::WindowText),
            .align = Align::Centre,
            .index = n,
            .keepSelection = n >= look.keepSelectionFrom,
        };
    }
    return cells;
}

// A button of the table and the main window it switches to.
struct Switch
{
    const char *button;
    Screen target;
};

// A grid screen as its tables describe it.
struct GridFormLayout
{
    const char *caption = nullptr; // the screen's own name, after kCaptionPrefix
    std::span<const Control> controls;
    std::span<const Switch> switches;
    // The controls in their keyboard order, kCellsName standing for the ninety cells; the
    // first of them has the focus.
    std::span<const char *const> focusOrder;
    // Screen readers read the cells as a table of that name, each cell saying what
    // `cellName` makes of it.
    const char *tableName = nullptr;
    CellTable::CellName cellName = nullptr;
};

class GridForm : public MainForm
{
    Q_OBJECT
public:
    GridForm(const GridFormLayout &layout, QWidget *parent);

    void setCell(int n, const QString &text);
    QString cell(int n) const;
    QLineEdit *cellEdit(int n) const;

private:
    CellTable *table_;
};

} // namespace novantara::forms
