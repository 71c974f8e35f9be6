#pragma once

// What screen readers hear beyond the controls' names: text boxes that report their whole
// text, picture boxes that say what they show, grids of cells read as tables (forms/celltable.h),
// spoken notices (forms/announcer.h), and silence from the windows that are not showing.

namespace novantara::forms {

// Gives the form layer's controls what they tell screen readers; the form builder calls it
// before it makes a window's first control.
void installAccessibleInterfaces();

// Installs, once, a filter in front of the screen-reader bridge that drops what would be
// spoken about controls of a window that is not showing: text, name, value and selection
// changes. The tree's own events (created, shown, hidden, destroyed) still pass, so a reader's
// picture of the windows stays right. An update handler installed earlier (a test's) gets what
// passes instead of the bridge.
void quietHiddenWindows();

} // namespace novantara::forms
