/*
 * Splits each requested scale between Qt, through the environment, and the layout, through shares
 * kept in the object. The constructor takes the global factor first, because the screen entries
 * and the font DPI are multiplied by it, then removes or rewrites variables where needed, so it
 * has to run before Qt reads them. layoutScale() later picks the share for one screen and bounds
 * its product with the ratio Qt has there.
 */
#include "app/scaleguard.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace novantara::app {

namespace {

constexpr const char *kScaleFactor = "QT_SCALE_FACTOR";
constexpr const char *kScreenFactors = "QT_SCREEN_SCALE_FACTORS";
constexpr const char *kFontDpi = "QT_FONT_DPI";
// Qt's own base: QT_FONT_DPI / 96 is the screen's factor.
constexpr int kBaseDpi = 96;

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

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 6);
}

double bounded(double scale)
{
    return std::clamp(scale, ScaleGuard::kSmallest, ScaleGuard::kLargest);
}

// NaN fails both comparisons, so a setting of "nan" is refused too.
bool inBounds(double scale)
{
    return scale >= ScaleGuard::kSmallest && scale <= ScaleGuard::kLargest;
}

QByteArray dropped(const char *name, const QByteArray &value, const char *needs)
{
    return "novantara: " + QByteArray(name) + '=' + printable(value) + " ignorato: serve " + needs;
}

QByteArray brought(double scale, const QByteArray &from)
{
    return "novantara: scala " + number(scale) + " (" + from + ") portata a " +
           number(bounded(scale)) + ": serve da 0.5 a 8";
}

} // namespace

ScaleGuard::ScaleGuard()
{
    // Read as Qt reads each: a double, a list of doubles, an integer.
    double global = 1;
    QByteArray globalSetting;
    if (qEnvironmentVariableIsSet(kScaleFactor)) {
        const QByteArray value = qgetenv(kScaleFactor);
        bool ok = false;
        const double factor = value.toDouble(&ok);
        if (ok && inBounds(factor)) {
            global = factor;
            globalSetting = QByteArray(kScaleFactor) + '=' + printable(value) + ", ";
        } else {
            lines_ << dropped(kScaleFactor, value, "un numero da 0.5 a 8");
        }
        if (global < 1 || !(ok && inBounds(factor)))
            qunsetenv(kScaleFactor);
    }
    const double qtGlobal = std::max(global, 1.0);
    // A factor of 0.5 leaves Qt 1 and the layout 0.5; a factor of 2 is all Qt's, with share 1.
    globalShare_ = global / qtGlobal;
    double qtHanded = qtGlobal; // the global factor Qt is left with

    if (qEnvironmentVariableIsSet(kScreenFactors)) {
        const QByteArray value = qgetenv(kScreenFactors);
        QList<std::pair<QByteArray, double>> factors; // name (none: by order), factor
        bool ok = true;
        for (const QByteArray &entry : value.split(';')) {
            // Left out of the rewritten list too, so an entry's place is the same here and in Qt's
            // list.
            if (entry.isEmpty())
                continue;
            // Without '=' the index is -1 and mid(0) takes the whole entry; '=' at 0, an empty
            // name, makes the whole list invalid, as one bad number does.
            const qsizetype equals = entry.lastIndexOf('=');
            bool isNumber = false;
            const double factor = entry.mid(equals + 1).toDouble(&isNumber);
            ok = ok && equals != 0 && isNumber && inBounds(factor);
            factors.append({equals > 0 ? entry.left(equals) : QByteArray(), factor});
        }
        if (!ok || factors.isEmpty()) {
            lines_ << dropped(kScreenFactors, value, "un numero da 0.5 a 8 per schermo");
            qunsetenv(kScreenFactors);
        } else {
            // Qt 6.8 drops a screen's factor below 1: where one would be needed, each screen is
            // handed its whole product, and the global factor goes.
            for (const auto &[name, factor] : factors)
                if (std::max(bounded(global * factor), 1.0) < qtHanded)
                    qtHanded = 1;
            // Global 2 with an entry of 0.6 makes 1.2, below Qt's 2: the variable goes, or Qt
            // would multiply the 1.2 handed over by 2 again.
            if (qtHanded != qtGlobal)
                qunsetenv(kScaleFactor);
            QByteArrayList given;
            for (const auto &[name, factor] : factors) {
                const double product = global * factor;
                if (!inBounds(product))
                    lines_ << brought(product,
                                      globalSetting + kScreenFactors + '=' + printable(value));
                const double qt = std::max(bounded(product), 1.0);
                screens_.append(
                    {QString::fromLocal8Bit(name), !name.isNull(), bounded(product) / qt});
                // Divided by what Qt still multiplies in: global 2 and entry 1.5 make 3, written
                // back as 1.5.
                given << (name.isNull() ? QByteArray() : name + '=') +
                             QByteArray::number(qt / qtHanded, 'g', 17);
            }
            qputenv(kScreenFactors, given.join(';'));
        }
    }

    if (qEnvironmentVariableIsSet(kFontDpi)) {
        const QByteArray value = qgetenv(kFontDpi);
        bool ok = false;
        // Base 0 also reads 0x60 as 96.
        const int dpi = value.toInt(&ok, 0);
        if (!ok || !inBounds(double(dpi) / kBaseDpi)) {
            lines_ << dropped(kFontDpi, value, "un numero intero da 48 a 768");
            qunsetenv(kFontDpi);
        } else {
            const double product = global * dpi / kBaseDpi;
            if (!inBounds(product))
                lines_ << brought(product, globalSetting + kFontDpi + '=' + printable(value));
            const double qt = std::max(bounded(product), 1.0);
            const int given = int(std::lround(qt / qtHanded * kBaseDpi));
            fontDpiSet_ = true;
            // Measured against the rounded DPI, so the layout makes up for the rounding. Global
            // 0.5 and 144 make 0.75: Qt gets 96, the layout 0.75.
            fontDpiShare_ = bounded(product) / (qtHanded * given / kBaseDpi);
            qputenv(kFontDpi, QByteArray::number(given));
        }
    }
}

double ScaleGuard::layoutScale(const QString &screen, int place, double ratio,
                               QList<QByteArray> *lines) const
{
    // Catches 0, which start-up passes when there is no screen, and NaN, before the division by
    // ratio.
    if (!(ratio > 0))
        return globalShare_;
    // Qt applies the entries in order, an entry without a name to the screen of its place.
    double share = globalShare_;
    bool set = false;
    // No early exit: of several matching entries the last one counts.
    for (int i = 0; i < screens_.size(); ++i) {
        const ScreenFactor &factor = screens_.at(i);
        if (factor.byName ? factor.name == screen : i == place) {
            share = factor.share;
            set = true;
        }
    }
    if (!set && fontDpiSet_) {
        share = fontDpiShare_;
        set = true;
    }
    const double scale = ratio * share;
    // Products with a screen entry or the font DPI were bounded and reported in the constructor;
    // only one with the platform's own ratio is news here.
    if (!set && !inBounds(scale) && lines)
        *lines << brought(scale, "lo schermo " + printable(screen.toLocal8Bit()));
    // Ratio 10 with share 1 gives 8 / 10 = 0.8, so that the two multiply to 8.
    return bounded(scale) / ratio;
}

} // namespace novantara::app
