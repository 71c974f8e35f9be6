#include "forms/fontfiles.h"

namespace novantara::forms {

// Windows serves its own "MS Sans Serif". Debian's file is no Windows font: Wine 10 measures
// it absurdly (captions undrawn, the program stuck), so it is not looked for here.
QString bitmapFaceFile()
{
    return {};
}

} // namespace novantara::forms
