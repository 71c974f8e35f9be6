#pragma once

class QApplication;

namespace novantara::app {

// What the desktop and its helpers expect of the program: Qt's own texts in Italian, the
// name and version that task bars match to the menu entry, and screen readers kept quiet
// about the windows that are not showing.
void joinDesktop(QApplication &app);

} // namespace novantara::app
