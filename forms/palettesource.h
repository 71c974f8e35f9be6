#pragma once

// Where the system colours come from: the desktop's theme, when the desktop gives Qt one.

#include <QPalette>
#include <optional>

namespace novantara::forms {

class PaletteSource
{
public:
    virtual ~PaletteSource() = default;
    // The theme's colours, or nothing on a desktop that gives Qt no theme of its own.
    virtual std::optional<QPalette> themePalette() const = 0;
};

} // namespace novantara::forms
