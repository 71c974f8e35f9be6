#pragma once

// Reads the ten digit pictures from disk on every request; nothing is kept between draws.
// A picture that cannot be read is looked for beside the executable, and failing that the
// digit is drawn in large type, so a damaged install never stops a game.

#include <QImage>
#include <QSize>
#include <QString>

namespace novantara {

class DigitPictures
{
public:
    // `size` is the inside of the picture box, the size of a drawn stand-in; `besideProgram`
    // is the second place to look, the executable's folder unless given.
    explicit DigitPictures(QSize size, QString besideProgram = {});

    static QString relativePath(int digit); // "immagini/zero.jpg" …

    QImage load(int digit) const;

    // One file, checked and decoded; a null image and the reason when it cannot be used.
    static QImage read(const QString &path, QString *reason = nullptr);
    QImage drawn(int digit) const;

private:
    QSize size_;
    QString besideProgram_;
};

} // namespace novantara
