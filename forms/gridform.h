#pragma once

// The 9 x 10 grid of numbered cells shared by the board and the sequence screen: the indexed
// set Text1, cell n in row (n - 1) / 10 and column (n - 1) % 10.

#include "forms/mainform.h"

#include <array>

class QLineEdit;

namespace novantara {

inline constexpr int kCells = 90;

struct CellGridLook
{
    int height;                 // twips
    double points;              // "Wide Latin" size
    int keepSelectionFrom;      // first cell that keeps its selection shown without focus
    const char *accessibleName; // for screen readers, followed by the cell's number
};

constexpr std::array<forms::Control, kCells> cellGrid(CellGridLook look)
{
    std::array<forms::Control, kCells> cells{};
    for (int n = 1; n <= kCells; ++n) {
        const int row = (n - 1) / 10;
        const int column = (n - 1) % 10;
        cells[static_cast<std::size_t>(n - 1)] = {
            .name = "Text1",
            .kind = forms::Kind::TextBox,
            .at = {720 + 840 * column, 840 + 600 * row},
            .size = {852, look.height},
            .font = {"Wide Latin", look.points},
            .back = forms::rgb(0xFF8000),
            .fore = forms::sys(forms::SysColour::WindowText),
            .align = forms::Align::Centre,
            .index = n,
            .keepSelection = n >= look.keepSelectionFrom,
            .accessibleName = look.accessibleName,
        };
    }
    return cells;
}

// A main window whose only contents besides its buttons are the cells the draw screen fills.
class GridForm : public forms::MainForm
{
    Q_OBJECT
public:
    GridForm(const char *caption, std::span<const forms::Control> table, QWidget *parent);

    void setCell(int n, const QString &text);
    QString cell(int n) const;
    QLineEdit *cellEdit(int n) const;

protected:
    // Puts cells 1..90 after `before` in the focus order; gives the last cell.
    QWidget *chainCells(QWidget *before);
    // Readies, before the window is made, what building and filling its cells takes; `table`
    // ends with the cells.
    static void warmUpCells(std::span<const forms::Control> table);

private:
    std::array<QLineEdit *, kCells + 1> cells_{};
};

} // namespace novantara
