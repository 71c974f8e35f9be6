/*
 * Gives a fixed path without looking at the disk, so the file may be absent.
 */
#include "forms/fontfiles.h"

namespace novantara::forms {

QString bitmapFaceFile()
{
    return QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
}

} // namespace novantara::forms
