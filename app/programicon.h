#pragma once

class QApplication;

namespace novantara::app {

// The program icon on every window that shows one.
void setProgramIcon(QApplication &app);

} // namespace novantara::app
