#pragma once

#include "forms/palettesource.h"

namespace novantara::forms {

// The platform theme that Qt loaded for this desktop (Qt's KDE theme reading the desktop's
// colour scheme, or a theme plugin that gives Qt a palette).
class PlatformPalette final : public PaletteSource
{
public:
    std::optional<QPalette> themePalette() const override;
};

} // namespace novantara::forms
