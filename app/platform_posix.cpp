#include "app/platform.h"

namespace novantara::app {

void addShippedFonts() {}

void routeMessages() {}

void announcePresence() {}

} // namespace novantara::app
