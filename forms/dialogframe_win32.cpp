#include "forms/dialogframe.h"

namespace novantara::forms {

// A Qt dialog of a fixed size already has a close box and nothing else on Windows.
void offerCloseOnly(QWidget &) {}

// A splash window takes the focus as it appears there.
void takeFocusAsFirstWindow(QWidget &) {}

} // namespace novantara::forms
