#pragma once

// Reads the ten digit pictures from disk on every request; nothing is kept between draws.
// A picture that cannot be read is looked for with the program's own, and failing that the
// digit is drawn in large type, so a damaged install never stops a game.
//
// The folder is anyone's to change, so a file costs a draw a bounded, small amount of work or
// is refused: only regular files are opened for reading, never with a wait; the bytes, the
// size in the header and the scans are capped; and a picture with any damage is refused whole
// rather than shown in part.

#include <QImage>
#include <QSize>
#include <QString>

namespace novantara {

class DigitPictures
{
public:
    // `size` is the inside of the picture box, the size of a drawn stand-in; `besideProgram`
    // is the second place to look, the program's pictures folder unless given.
    explicit DigitPictures(QSize size, QString besideProgram = {});

    // The pictures are 165 x 251 and their high-density variants up to three times that.
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    static constexpr int kMaxSide = 1024;
    // Progressive encoders write about ten scans; each scan costs a pass over the whole frame.
    static constexpr int kMaxScans = 32;

    static QString relativePath(int digit); // "immagini/zero.jpg" …
    // The variant drawn at `scale` times the size, Qt's way: "immagini/zero@2x.jpg"; the
    // plain path for 1.
    static QString relativePath(int digit, int scale);
    static constexpr int kMaxScale = 3;
    // The variant that best fits a device pixel ratio: the smallest at least as fine.
    static int scaleFor(qreal devicePixelRatio);

    // The picture for a screen of that device pixel ratio, shown at the 1x picture's logical
    // size whichever variant it is; a missing or broken variant falls back to the 1x file.
    QImage load(int digit, qreal devicePixelRatio = 1) const;

    // One file, checked and decoded; a null image and the reason, in Italian, when it cannot
    // be used.
    static QImage read(const QString &path, QString *reason = nullptr);
    QImage drawn(int digit, qreal devicePixelRatio = 1) const;

private:
    QSize size_;
    QString besideProgram_;
};

} // namespace novantara
