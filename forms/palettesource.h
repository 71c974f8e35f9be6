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

// The platform theme that Qt loaded for this desktop (Qt's KDE theme reading the desktop's
// colour scheme, or a theme plugin that gives Qt a palette).
class PlatformPalette final : public PaletteSource
{
public:
    std::optional<QPalette> themePalette() const override;
};

} // namespace novantara::forms
