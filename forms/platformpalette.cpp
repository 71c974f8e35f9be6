#include "forms/platformpalette.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>

namespace novantara::forms {

std::optional<QPalette> PlatformPalette::themePalette() const
{
    const QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
    const QPalette *palette = theme ? theme->palette() : nullptr;
    if (!palette)
        return std::nullopt;
    // A desktop that gives Qt no theme gets Qt's generic one, whose colours are Qt's built-in
    // defaults, not the desktop's.
    const QPlatformTheme generic;
    if (const QPalette *defaults = generic.palette(); defaults && *palette == *defaults)
        return std::nullopt;
    return *palette;
}

} // namespace novantara::forms
