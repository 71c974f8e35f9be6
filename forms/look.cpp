#include "forms/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <cstring>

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

} // namespace

void applyLook(QApplication &app)
{
    // The Windows style draws sunken 3-D borders and honours colour-faced buttons everywhere.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        app.setStyle(style);
    app.setPalette(app.style()->standardPalette());
    // Stand-ins are settled once here: asking the font database for every control is slow.
    for (const Substitute &s : kSubstitutes) {
        const QString face = QString::fromUtf8(s.face);
        QFont::removeSubstitutions(face);
        if (!QFontDatabase::hasFamily(face))
            QFont::insertSubstitution(face, QString::fromUtf8(s.family));
    }
    app.setFont(defaultFont());
}

QColor systemColour(SysColour role)
{
    const QPalette palette = QApplication::palette();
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

QColor colour(Colour c)
{
    if (c.sys != SysColour::None)
        return systemColour(c.sys);
    return QColor::fromRgb((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF);
}

QFont font(const Font &f)
{
    const Font &named = f.face ? f : kDefaultFont;
    QFont result;
    const QString face = QString::fromUtf8(named.face);
    result.setFamily(face);
    if (!QFont::substitutes(face).isEmpty()) {
        for (const Substitute &s : kSubstitutes) {
            if (std::strcmp(s.face, named.face) == 0) {
                result.setStretch(s.stretch);
                result.setWeight(s.weight);
                break;
            }
        }
    }
    result.setPointSizeF(f.face && f.points > 0 ? f.points : kDefaultFont.points);
    if (named.bold)
        result.setWeight(QFont::Bold);
    return result;
}

QFont defaultFont()
{
    return font(kDefaultFont);
}

} // namespace novantara::forms
