#include "forms/latebridge.h"

namespace novantara::forms {

// UI Automation clients ask a program where its focus is when they connect: there is nothing
// for them to have missed.
void followLateBridge() {}

} // namespace novantara::forms
