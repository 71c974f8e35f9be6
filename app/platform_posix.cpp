#include "app/platform.h"

namespace novantara::app {

void addShippedFonts() {}

} // namespace novantara::app
