#include "forms/dialogframe.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow_p.h>

namespace novantara::forms {

// X11 window managers go by the window type, not by the Motif hints that ask for move and
// close only. A dialog is offered minimise by KWin whenever it takes input, and by Openbox
// whatever it asks; Mutter offers it to normal windows only. A utility window whose owner is
// showing is offered neither minimise nor, at a fixed size, maximise by KWin and Mutter.
// Openbox offers minimise to every window but a menu, toolbar, splash, dock or desktop one:
// there the dialog must come back from it by itself.
void offerCloseOnly(QWidget &dialog)
{
#if QT_CONFIG(xcb)
    using QNativeInterface::Private::QXcbWindow;
    dialog.winId(); // the native window, which carries the type
    QWindow *window = dialog.windowHandle();
    // Kept on the window, so that Qt sets it again whenever it writes the window's flags.
    window->setProperty("_q_xcb_wm_window_type", int(QXcbWindow::Utility));
    if (auto *x11 = window->nativeInterface<QXcbWindow>())
        x11->setWindowType(QXcbWindow::Utility);
#else
    (void)dialog;
#endif
}

// KWin gives a splash window no focus and hides it on a click, so the program would wait for a
// key nothing can send it; a normal window without decorations is focused by openbox, KWin and
// Mutter alike, and keeps the splash's look (with a task-bar button, as any first window).
void takeFocusAsFirstWindow(QWidget &window)
{
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

} // namespace novantara::forms
