#pragma once

// Work that the first window must not wait for: it runs once that window has been painted,
// or at the latest when it is hidden, so that what comes after it finds the work done.

#include <functional>

class QWidget;

namespace novantara::app {

void afterFirstPaint(QWidget &window, std::function<void()> work);

} // namespace novantara::app
