/*
 * Describes the board window as compile-time data: five fixed controls are joined with a generated
 * grid of cells into one table. The constructor hands that table to GridForm with the button
 * targets, the focus order and the cell-naming function, and layout() gives out the same table
 * without a window.
 */
#include "screens/board/form2.h"

namespace novantara {

namespace {

using forms::Align;
using forms::Kind;
using forms::rgb;

// One row per control, as the layout reads.
// clang-format off
constexpr std::array<forms::Control, 5> kControls = {{
    {.name = "Label2", .kind = Kind::Label, .at = {1920, 120}, .size = {6012, 492}, .text = "2) Tabellone", .font = {"Verdana", 16.2, true}, .back = rgb(0xFFFF80), .align = Align::Centre},
    {.name = "Shape2", .kind = Kind::Rectangle, .at = {600, 720}, .size = {8652, 5652}, .back = rgb(0xFFC080), .fore = rgb(0x008000), .border = 3},
    {.name = "Command3", .kind = Kind::Button, .at = {7080, 6480}, .size = {1212, 612}, .text = "Sequenza  Num. Estratti"},
    {.name = "Command2", .kind = Kind::Button, .at = {8520, 6480}, .size = {1212, 612}, .text = "Estrai"},
    {.name = "Label3", .kind = Kind::Label, .at = {1920, 7200}, .size = {6012, 252}, .text = "I numeri usciti, ciascuno al suo posto", .font = {"Wide Latin", 9}, .back = rgb(0xFFC080), .align = Align::Centre},
}};
// clang-format on

constexpr auto kTable = forms::join(
    kControls,
    forms::cellGrid({.height = 612, .points = 16.2, .keepSelectionFrom = forms::kCells + 1}));

// The table is constexpr, so a malformed row stops the build, not the running program.
static_assert(forms::isWellFormed(kTable));

// A cell says its number and whether it has come out, whatever it holds.
QString cellName(int n, const QString &text)
{
    const QString number = QString::number(n);
    // For cell 7, the text "7" gives "7, uscito"; an empty or different text gives "7, non
    // uscito".
    return number + (text == number ? QStringLiteral(", uscito") : QStringLiteral(", non uscito"));
}

// Buttons are matched by name, so renaming one in kControls means changing it here and in
// kFocusOrder.
constexpr forms::Switch kSwitches[] = {{"Command2", Screen::Draw}, {"Command3", Screen::Sequence}};
constexpr const char *kFocusOrder[] = {"Command2", forms::kCellsName, "Command3"};

} // namespace

std::span<const forms::Control> Form2::layout()
{
    // The span stays valid because kTable has static storage.
    return kTable;
}

Form2::Form2(QWidget *parent)
    : GridForm({.caption = "Tabellone Numeri Estratti",
                .controls = kTable,
                .switches = kSwitches,
                .focusOrder = kFocusOrder,
                .tableName = "Tabellone",
                .cellName = &cellName},
               parent)
{}

} // namespace novantara
