#pragma once

// Qt scales a window by the product of QT_SCALE_FACTOR and the screen's own factor, which is
// the screen's entry in QT_SCREEN_SCALE_FACTORS (by name or by order), or else QT_FONT_DPI / 96,
// or else what the platform reports. Whatever the combination, the program is drawn at 0.5 to 8
// times its size. Qt paints widgets at pixel ratios of 1 and more only: what lies below 1 is the
// layout's own scale (forms::setLayoutScale), and Qt is handed 1.

#include <QByteArray>
#include <QList>
#include <QString>

namespace novantara::app {

class ScaleGuard
{
public:
    static constexpr double kSmallest = 0.5;
    // Beyond eight times the windows outgrow any screen, and their pixels any memory.
    static constexpr double kLargest = 8;

    // Reads the three variables, and leaves Qt only values it can draw at: a value that is no
    // number from 0.5 to 8 (QT_FONT_DPI: no whole number from 48 to 768) is removed, a product
    // out of the bound brought to it, each with one line in lines(). Before the application.
    ScaleGuard();

    // The lines for the standard error, in order.
    const QList<QByteArray> &lines() const { return lines_; }

    // The layout's scale on the screen the windows open on, Qt's ratio there being `ratio`
    // (its name and place among Qt's screens say which entry of QT_SCREEN_SCALE_FACTORS
    // applied), so that the two make 0.5 to 8; a screen whose own report goes beyond adds one
    // line to `lines`.
    double layoutScale(const QString &screen, int place, double ratio,
                       QList<QByteArray> *lines) const;

private:
    struct ScreenFactor
    {
        QString name;
        bool byName = false; // else by its place in the list
        double share = 1;    // of the scale, the part the layout draws
    };

    QList<QByteArray> lines_;
    double globalShare_ = 1; // of a QT_SCALE_FACTOR below 1
    QList<ScreenFactor> screens_;
    bool fontDpiSet_ = false;
    double fontDpiShare_ = 1;
};

} // namespace novantara::app
