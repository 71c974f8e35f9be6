#pragma once

// The heap a long game night leaves behind goes back to the system: decoded pictures get
// memory of their own that their release returns, and once an operator action has been
// handled and the operator pauses, the freed heap is returned.

class QCoreApplication;

namespace novantara::app {

void keepHeapLean(QCoreApplication &app);

} // namespace novantara::app
