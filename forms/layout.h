#pragma once

// A window's controls as a fixed table in twips, the unit the layouts are drawn in.
// 15 twips are one logical pixel; Qt's high-DPI scaling takes care of larger screens.

#include "common/appinfo.h"

#include <QRect>
#include <cstdint>

namespace novantara::forms {

inline constexpr int kTwipsPerPixel = 15;

constexpr int toPixels(int twips)
{
    return (twips >= 0 ? twips + kTwipsPerPixel / 2 : twips - kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// The scale the program draws itself at below Qt's own. Qt paints widgets at pixel ratios of 1
// and more only, so a window scaled below 1 has its layout, fonts, borders and pictures made
// smaller here instead. 1 unless setLayoutScale() gave another.
double layoutScale();
void setLayoutScale(double scale);

// A border or line width in pixels at the layout's scale; never thinner than one pixel.
int scaledWidth(int pixels);

using Twips = novantara::Twips;

// Edges are rounded, not sizes, so boxes that meet in twips meet in pixels too. At the
// layout's scale.
QPoint toPixels(Twips at);
QRect toPixels(Twips at, Twips size);

enum class Kind {
    Label,       // QLabel that takes its clicks
    RoundedRect, // shape, drawn behind the controls
    Rectangle,   // shape, drawn behind the controls
    Line,        // from `at` to `to`
    Image,       // picture stretched to its box
    PictureBox,  // picture at its own size from the top-left corner, clipped
    TextBox,     // single-line text field
    Button,      // standard push button
    ColourButton,
    Frame, // caption-less group frame; children name it as their container
};

enum class SysColour : std::uint8_t {
    None,
    Face, // 3-D face / button face
    ButtonText,
    Window, // text field background
    WindowText,
    Desktop,
};

struct Colour
{
    SysColour sys = SysColour::None;
    std::uint32_t rgb = 0;
    bool set = false;
};

constexpr Colour rgb(std::uint32_t value)
{
    return {SysColour::None, value, true};
}
constexpr Colour sys(SysColour role)
{
    return {role, 0, true};
}

struct Font
{
    const char *face = nullptr; // nullptr: the window's default font
    double points = 0;
    bool bold = false;
};

enum class Align : std::uint8_t { Left, Centre, Right };

struct Control
{
    const char *name = "";
    Kind kind = Kind::Label;
    Twips at{};
    Twips size{};
    const char *text = "";
    Font font{};
    Colour back{};  // background, fill or button face
    Colour fore{};  // text or border colour
    int border = 0; // border or line width in pixels
    Align align = Align::Left;
    bool transparent = false; // labels: show what lies behind
    bool autoSize = false;    // labels: one line as large as the text; pictures: the picture's size
    bool wrap = false;        // labels: wrap at word boundaries
    Twips to{};               // lines: the end point
    int index = -1;           // member of an indexed set: object name "Name(index)"
    const char *container = nullptr; // name of the Frame holding it; positions are then inside it
    bool keepSelection = false;      // text boxes: selection stays highlighted without focus
    // What a screen reader calls the control; in an indexed set the index follows it.
    const char *accessibleName = nullptr;
    const char *buddy = nullptr; // labels: the control they are the caption of
};

enum class Stacking {
    BackToFront, // later rows lie in front
    FrontToBack, // earlier rows lie in front
};

} // namespace novantara::forms

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace novantara::forms {

// A table that the form builder can build: every row named, no name and index twice, and
// every container the name of a Frame row. Windows check theirs with static_assert, so a
// misspelt name stops the build.
constexpr bool isWellFormed(std::span<const Control> table)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Control &c = table[i];
        if (std::string_view(c.name).empty())
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (std::string_view(table[j].name) == c.name && table[j].index == c.index)
                return false;
        if (c.container) {
            bool found = false;
            for (const Control &frame : table)
                found = found ||
                        (frame.kind == Kind::Frame && std::string_view(frame.name) == c.container);
            if (!found)
                return false;
        }
    }
    return true;
}

// One table from two, for windows made of fixed controls and a generated set.
template <std::size_t N, std::size_t M>
constexpr std::array<Control, N + M> join(const std::array<Control, N> &a,
                                          const std::array<Control, M> &b)
{
    std::array<Control, N + M> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = a[i];
    for (std::size_t i = 0; i < M; ++i)
        out[N + i] = b[i];
    return out;
}

} // namespace novantara::forms
