#include "app/startup.h"

#include "app/firstpaint.h"
#include "app/platform.h"
#include "app/windowset.h"
#include "common/appinfo.h"
#include "forms/accessibility.h"
#include "forms/heldkeys.h"
#include "forms/look.h"
#include "forms/platformpalette.h"
#include "info/frmsplash.h"
#include "screens/draw/form1.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

namespace novantara::app {

namespace {

// The whole interface is Italian, so Qt's own menus and buttons are too, whatever the locale.
void translateQt(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_it"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

// One window of that kind built and painted off screen, never shown and gone at once: the
// window the set makes later finds the code, the fonts, the style's images and the glyph
// caches ready.
template <class Window> void buildAndPaintOnce()
{
    Window scratch;
    scratch.setAttribute(Qt::WA_DontShowOnScreen);
    QImage image(scratch.size(), QImage::Format_ARGB32_Premultiplied);
    scratch.render(&image);
}

void tell(const QList<QByteArray> &lines)
{
    for (const QByteArray &line : lines)
        tellLine(line);
}

// The layout's scale on the screen the windows open on, once Qt has its factor there.
double layoutScale(const ScaleGuard &scales)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return scales.layoutScale({}, -1, 0, nullptr);
    QList<QByteArray> lines;
    const double scale =
        scales.layoutScale(screen->name(), int(QGuiApplication::screens().indexOf(screen)),
                           screen->devicePixelRatio(), &lines);
    tell(lines);
    return scale;
}

} // namespace

BeforeApplication::BeforeApplication(int argc, char *argv[])
{
    argv_[0] = argc > 0 && argv[0] ? argv[0] : fallback_.data();
    tell(scales_.lines());
}

void startUp(QApplication &app, WindowSet &windows, const BeforeApplication &before)
{
    // Before the look and any window: both are made at this scale.
    forms::setLayoutScale(layoutScale(before.scales()));
    QApplication::setApplicationName(QString::fromUtf8(kTitle));
    // The program's own end rule replaces Qt's last-window rule.
    QApplication::setQuitOnLastWindowClosed(false);
    // The fonts that come with the program, before the look, whose stand-ins may be among them.
    addShippedFonts();
    // The style and the faces; the system colours are the desktop theme's, where it has one.
    forms::applyLook(app, forms::PlatformPalette());
    // A held key presses once, however busy the machine.
    app.installEventFilter(new forms::HeldKeys(&app));
    translateQt(app);
    // The name and version that task bars match to the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("novantara"));
    QApplication::setApplicationVersion(QString::fromUtf8(kVersion));
    // What screen readers are told of the controls, and nothing of the windows that are not
    // showing.
    forms::installAccessibility();

    // What only the main windows need waits until the splash has been painted, and is ready
    // before the operator dismisses it.
    afterFirstPaint(windows.splash(), [&app] {
        // All three images of the .ico: the platform picks the one that fits. Reading it loads
        // Qt's image plugins; before the splash, it delayed the first text by about 1.5 ms.
        app.setWindowIcon(QIcon(QStringLiteral(":/icons/novantara.ico")));
        // The dismissal takes 11 ms instead of 17 (bench_startup).
        buildAndPaintOnce<Form1>();
    });
    windows.start();
}

} // namespace novantara::app
