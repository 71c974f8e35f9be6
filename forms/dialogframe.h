#pragma once

// What the frame of a dialog offers. Each platform has its own file (dialogframe_posix.cpp,
// dialogframe_win32.cpp), chosen once in CMake.

class QWidget;

namespace novantara::forms {

// Asks for a frame whose only box is the close box, as a fixed dialog has on Windows: the
// dialog cannot be minimised or maximised from it. Call before the dialog is first shown.
void offerCloseOnly(QWidget &dialog);

// Asks that a borderless window shown before any other, which waits for a key, get the keyboard
// focus as it appears, as the first window of a program does on Windows. Call before it is shown.
void takeFocusAsFirstWindow(QWidget &window);

} // namespace novantara::forms
