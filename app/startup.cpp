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
#include <QTranslator>
#include <cstdio>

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

// Qt draws from half the size up; beyond eight times the windows outgrow any screen. A value
// Qt cannot use (-1, 0, nan, 1e308) would crash the program or leave it without a window.
constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 8;

// The value as it can be printed on one line of a terminal.
QByteArray printable(QByteArray value)
{
    constexpr qsizetype kLongest = 40;
    if (value.size() > kLongest)
        value = value.left(kLongest) + "...";
    for (char &c : value)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return value;
}

// The layout's own scale: 1, or a QT_SCALE_FACTOR below 1 taken from Qt.
double settleScaleFactor()
{
    constexpr const char *kName = "QT_SCALE_FACTOR";
    if (!qEnvironmentVariableIsSet(kName))
        return 1;
    const QByteArray value = qgetenv(kName);
    bool ok = false;
    // Read as Qt reads it.
    const double factor = value.toDouble(&ok);
    if (ok && factor >= 1 && factor <= kLargestScale)
        return 1;
    qunsetenv(kName);
    if (ok && factor >= kSmallestScale && factor < 1)
        return factor;
    std::fprintf(stderr, "novantara: %s=%s ignorato: serve un numero da 0.5 a 8\n", kName,
                 printable(value).constData());
    return 1;
}

} // namespace

BeforeApplication::BeforeApplication(int argc, char *argv[]) : layoutScale_(settleScaleFactor())
{
    argv_[0] = argc > 0 && argv[0] ? argv[0] : fallback_.data();
}

void startUp(QApplication &app, WindowSet &windows, const BeforeApplication &before)
{
    // Before the look and any window: both are made at this scale.
    forms::setLayoutScale(before.layoutScale());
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
