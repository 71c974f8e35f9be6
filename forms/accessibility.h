#pragma once

// What screen readers hear beyond the controls' names: text boxes that report their whole
// text, picture boxes that say what they show, grids of cells read as tables (forms/celltable.h),
// spoken notices (forms/announcer.h), a status bar that only readers have (forms/statusline.h),
// and silence from the windows that are not showing.

namespace novantara::forms {

// Installs, once, before the first window: the one factory of the form layer's interfaces, and
// a filter in front of the screen-reader bridge that drops what would be spoken about controls
// of a window that is not showing (text, name, value and selection changes), and what a text
// box without the focus says of its text, caret and selection. The tree's own
// events (created, shown, hidden, destroyed) still pass, so a reader's picture of the windows
// stays right. An update handler installed earlier (a test's) gets what passes instead of the
// bridge.
void installAccessibility();

} // namespace novantara::forms
