#include "forms/look.h"

#include "forms/focusring.h"
#include "forms/fontfiles.h"
#include "forms/platformpalette.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace novantara::forms {

namespace {

struct Substitute
{
    const char *face;
    const char *family;
    int stretch;
    QFont::Weight weight;
};

// "Wide Latin" is a very wide display serif: a stretched serif reads like it.
constexpr Substitute kSubstitutes[] = {
    {"Wide Latin", "DejaVu Serif", 165, QFont::Normal},
    {"Verdana", "DejaVu Sans", 100, QFont::Normal},
    {"Arial Black", "Liberation Sans", 100, QFont::Black},
    {"Arial", "Liberation Sans", 100, QFont::Normal},
    {"MS Sans Serif", "Liberation Sans", 100, QFont::Normal},
};

constexpr Font kDefaultFont{"MS Sans Serif", 8.0, false};

// Set on the application by applyLook while a desktop theme gives the system colours.
constexpr char kThemed[] = "novantaraThemeColours";

bool themed()
{
    return qApp && qApp->property(kThemed).toBool();
}

double luminance(const QColor &c)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Debian's fonts-wine ships a face named "MS Sans Serif" with the metrics of the layouts' own,
// outside fontconfig's folders (bitmapFaceFile). It holds bitmaps of the regular weight only,
// drawn at one size: Qt cannot thicken them, nor draw them at any other pixel ratio than 1.
constexpr const char *kBitmapFace = "MS Sans Serif";

// Whether applyLook loaded that face; bold text in it is then drawn by its stand-in.
bool &bitmapFaceLoaded()
{
    static bool loaded = false;
    return loaded;
}

void loadBitmapFace(const QApplication &app)
{
    const QString file = bitmapFaceFile();
    if (app.devicePixelRatio() != 1 || layoutScale() != 1 || file.isEmpty() || !QFile::exists(file))
        return;
    const int id = QFontDatabase::addApplicationFont(file);
    bitmapFaceLoaded() = id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(
                                        QString::fromUtf8(kBitmapFace));
}

constexpr bool keepsLook(const Substitute &s)
{
    return s.stretch == 100 && s.weight == QFont::Normal;
}

// A stand-in that widens or thickens its text must not touch an installed face, so whether
// the face is there is asked once, when a control first wants it.
bool standsIn(const Substitute &s)
{
    if (keepsLook(s))
        return true;
    static std::array<signed char, std::size(kSubstitutes)> missing{}; // 0: not asked yet
    signed char &known = missing[static_cast<std::size_t>(&s - kSubstitutes)];
    if (known == 0) {
        const QString face = QString::fromUtf8(s.face);
        known = QFontDatabase::hasFamily(face) ? -1 : 1;
        if (known > 0)
            QFont::insertSubstitution(face, QString::fromUtf8(s.family));
    }
    return known > 0;
}

// The program's style: Qt's Windows style, drawing every focus ring: where the style would draw its
// one-pixel dotted focus line (buttons, text boxes), and around a control that wears a
// FocusRingAround (picture boxes, and buttons and text boxes whose caption leaves no room
// inside).
class LookStyle : public QProxyStyle
{
public:
    explicit LookStyle(QStyle *base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameFocusRect || !option || !painter) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option);
        const QColor face = focus && focus->backgroundColor.isValid()
                                ? focus->backgroundColor
                                : option->palette.color(QPalette::Button);
        // One pixel further out than the dotted line, into the gap before the bevel, so that
        // a caption keeps the room it was fitted to.
        const QRect ring = ringInside(option->rect);
        const int w = focusRingWidth();
        drawFocusRing(*painter, ring, blackOrWhiteOn(face), w);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuBarItem) {
            QProxyStyle::drawControl(element, option, painter, widget);
            // In menu mode (the menu bar holds the keyboard focus) the highlighted item wears
            // the ring the controls wear, along its edge: an item leaves its caption the room
            // at every scale from 0.5 to 8.
            if (widget && widget->hasFocus() && (option->state & State_Selected))
                drawFocusRing(*painter, option->rect,
                              blackOrWhiteOn(option->palette.color(QPalette::Button)),
                              focusRingWidth());
            return;
        }
        const auto *frame = qobject_cast<const FocusRingAround *>(widget);
        if (element != CE_FocusFrame || !frame || !frame->widget() || !painter) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The frame covers the control and its margin; the ring may come inside on a side.
        const int w = frame->width();
        const int margin = focusRingWidth() + focusRingGap();
        const QRect ring = frame->ring().translated(margin, margin);
        RingSides line = frame->colours();
        for (QColor &side : line)
            side = side == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
        drawFocusRing(*painter, ring, frame->colours(), w);
        drawFocusRing(*painter, ring.adjusted(w, w, -w, -w), line, focusRingGap());
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
            return focusRingWidth() + focusRingGap();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        // A ring around a control stands above its neighbours, unmasked: it paints only its
        // band.
        if (hint == SH_FocusFrame_AboveWidget)
            return 1;
        if (hint == SH_FocusFrame_Mask)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void applyLook(QApplication &app)
{
    applyLook(app, PlatformPalette());
}

namespace {

// A theme whose bevel shades all lie close to its window colour, as a dark high-contrast
// theme's do, leaves buttons with no edge at all. Their outer edge then takes the button's
// text colour, as a high-contrast Windows desktop outlines its buttons.
QPalette withButtonEdges(QPalette palette)
{
    constexpr double kVisible = 3.0; // WCAG's least contrast for a control's edge
    const QColor around = palette.color(QPalette::Window);
    for (const QPalette::ColorRole role :
         {QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Shadow})
        if (contrast(palette.color(role), around) >= kVisible)
            return palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::Light, QPalette::Shadow})
            palette.setColor(group, role, palette.color(group, QPalette::ButtonText));
    return palette;
}

} // namespace

void applyLook(QApplication &app, const PaletteSource &source)
{
    // The Windows style draws sunken 3-D borders and honours colour-faced buttons everywhere.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        app.setStyle(new LookStyle(style)); // the application owns it
    const std::optional<QPalette> theme = source.themePalette();
    app.setProperty(kThemed, theme.has_value());
    app.setPalette(theme ? withButtonEdges(*theme) : app.style()->standardPalette());
    // Qt tries a named face before its substitutes, so a stand-in that keeps the look can be
    // set without asking whether the face is installed. Asking loads the whole font database
    // before the first window; it measured at no gain either way (first text 35.1 ms against
    // 34.7, bench_startup), so the simpler form stays.
    for (const Substitute &s : kSubstitutes) {
        const QString face = QString::fromUtf8(s.face);
        QFont::removeSubstitutions(face);
        if (keepsLook(s))
            QFont::insertSubstitution(face, QString::fromUtf8(s.family));
    }
    loadBitmapFace(app);
    app.setFont(defaultFont());
}

namespace {

QColor systemColourIn(const QPalette &palette, SysColour role)
{
    switch (role) {
    case SysColour::Face:
        return palette.color(QPalette::Button);
    case SysColour::ButtonText:
        return palette.color(QPalette::ButtonText);
    case SysColour::Window:
        return palette.color(QPalette::Base);
    case SysColour::WindowText:
        return palette.color(QPalette::Text);
    case SysColour::Desktop:
        // No toolkit role for it; the classic desktop teal.
        return QColor(0x00, 0x80, 0x80);
    case SysColour::None:
        break;
    }
    return {};
}

} // namespace

QColor systemColour(SysColour role)
{
    return systemColourIn(QApplication::palette(), role);
}

QColor colour(Colour c)
{
    if (c.sys != SysColour::None)
        return systemColour(c.sys);
    return QColor::fromRgb((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF);
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor blackOrWhiteOn(const QColor &back)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrast(black, back) >= contrast(white, back) ? black : white;
}

QColor textColour(Colour fore, Colour back)
{
    const QColor text = colour(fore);
    const QColor ground = colour(back);
    // Only a theme's colour can spoil a pair, and only one the theme has changed: the layout's
    // own pairs, and those a theme leaves at the style's colour (a desktop whose theme is the
    // standard one, as every Windows desktop gives one), stay as they are drawn.
    const bool oneFromTheme = (fore.sys == SysColour::None) != (back.sys == SysColour::None);
    const SysColour themedRole = fore.sys != SysColour::None ? fore.sys : back.sys;
    const bool changedByTheme =
        themed() && oneFromTheme &&
        systemColour(themedRole) !=
            systemColourIn(QApplication::style()->standardPalette(), themedRole);
    if (changedByTheme && contrast(text, ground) < 4.5)
        return blackOrWhiteOn(ground);
    return text;
}

QFont shrunkToFit(QFont font, const std::function<bool(const QFont &)> &fits)
{
    const double asked = font.pointSizeF();
    constexpr double kStep = 0.25;
    constexpr double kSmallest = 0.6; // of the asked size
    while (!fits(font) && font.pointSizeF() - kStep >= asked * kSmallest)
        font.setPointSizeF(font.pointSizeF() - kStep);
    return font;
}

QFont font(const Font &f)
{
    const Font &named = f.face ? f : kDefaultFont;
    QFont result;
    result.setFamily(QString::fromUtf8(named.face));
    for (const Substitute &s : kSubstitutes) {
        if (std::strcmp(s.face, named.face) == 0) {
            if (named.bold && bitmapFaceLoaded() && std::strcmp(s.face, kBitmapFace) == 0)
                result.setFamily(QString::fromUtf8(s.family));
            if (standsIn(s)) {
                result.setStretch(s.stretch);
                result.setWeight(s.weight);
            }
            break;
        }
    }
    result.setPointSizeF((f.face && f.points > 0 ? f.points : kDefaultFont.points) * layoutScale());
    if (named.bold)
        result.setWeight(QFont::Bold);
    return result;
}

QFont defaultFont()
{
    return font(kDefaultFont);
}

} // namespace novantara::forms
