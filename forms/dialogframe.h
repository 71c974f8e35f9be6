#pragma once

// What the frame of a dialog offers. Each platform has its own file (dialogframe_posix.cpp,
// dialogframe_win32.cpp), chosen once in CMake.

class QWidget;

namespace novantara::forms {

// Asks for a frame whose only box is the close box, as a fixed dialog has on Windows: the
// dialog cannot be minimised or maximised from it. Call before the dialog is first shown.
void offerCloseOnly(QWidget &dialog);

} // namespace novantara::forms
