/*
 * Describes the window of drawn numbers as constant data and hands it to GridForm, which gets the
 * behaviour from that data. The five controls listed here are joined with the generated cells into
 * kTable while compiling. layout() and the constructor both use kTable, so the table a caller
 * inspects is the one the window is given.
 */
#include "screens/sequence/form3.h"

namespace novantara {

namespace {

using forms::Align;
using forms::Kind;
using forms::rgb;

// One row per control, as the layout reads.
// clang-format off
constexpr std::array<forms::Control, 5> kControls = {{
    {.name = "Label2", .kind = Kind::Label, .at = {1920, 120}, .size = {6012, 492}, .text = "3) Sequenza numeri estratti", .font = {"Verdana", 16.2, true}, .back = rgb(0xFFFF80), .align = Align::Centre},
    {.name = "Shape2", .kind = Kind::Rectangle, .at = {600, 720}, .size = {8652, 5532}, .back = rgb(0xFFC080), .fore = rgb(0x008000), .border = 3},
    {.name = "Command2", .kind = Kind::Button, .at = {7080, 6480}, .size = {1212, 612}, .text = "Tabellone"},
    {.name = "Command1", .kind = Kind::Button, .at = {8400, 6480}, .size = {1212, 612}, .text = "Estrai"},
    {.name = "Label3", .kind = Kind::Label, .at = {1920, 7320}, .size = {6012, 252}, .text = "I numeri nell'ordine in cui sono usciti", .font = {"Wide Latin", 9}, .back = rgb(0xFFC080), .align = Align::Centre},
}};
// clang-format on

constexpr auto kTable =
    forms::join(kControls, forms::cellGrid({.height = 492, .points = 15, .keepSelectionFrom = 2}));

// A malformed table stops the build here.
static_assert(forms::isWellFormed(kTable));

// A cell says which draw it records and the number it holds.
QString cellName(int k, const QString &text)
{
    // With k = 3, "47" gives "estrazione 3: 47", and an empty or blank text gives "estrazione 3,
    // vuota".
    const QString draw = QStringLiteral("estrazione ") + QString::number(k);
    return text.trimmed().isEmpty() ? draw + QStringLiteral(", vuota")
                                    : draw + QStringLiteral(": ") + text;
}

constexpr forms::Switch kSwitches[] = {{"Command1", Screen::Draw}, {"Command2", Screen::Board}};
// Both lists refer to controls by their names in kControls, so a renaming there must be repeated
// here.
constexpr const char *kFocusOrder[] = {"Command2", "Command1", forms::kCellsName};

} // namespace

std::span<const forms::Control> Form3::layout()
{
    // The span stays valid after the call, as kTable has static storage.
    return kTable;
}

Form3::Form3(QWidget *parent)
    : GridForm({.caption = "Sequenza Numeri Estratti",
                .controls = kTable,
                .switches = kSwitches,
                .focusOrder = kFocusOrder,
                .tableName = "Sequenza",
                .cellName = &cellName},
               parent)
{}

} // namespace novantara
