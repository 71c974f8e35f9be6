#pragma once

// Where a top-level window appears.

class QWidget;

namespace novantara::forms {

// Centres a top-level window with its frame on the screen it will appear on; one larger than
// the screen's available area starts at its top-left corner. A frame that the window manager
// adds later is taken into account once it is known.
void centre(QWidget *window);

} // namespace novantara::forms
