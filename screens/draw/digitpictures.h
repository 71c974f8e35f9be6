#pragma once

// Looks at the ten digit pictures on disk on every request, and decodes a file again only when
// it is another version of it than the one shown last (picturefile::Identity): a picture
// replaced between two draws is shown at the next, and one unchanged costs no decoding.
// Where the working directory has `immagini`, only that folder is read; otherwise the pictures
// installed with the program are. A picture that cannot be shown is replaced by the digit drawn
// in large type, with one line on the standard error naming the file and why, every time, so a
// damaged folder never stops a game and never hides behind another picture.
//
// A high-density variant (zero@2x.jpg) stands in for its picture only when it says, in a JPEG
// comment, the SHA-256 of the picture file as it is now, and measures the scale's multiple of
// it: a picture replaced or edited after its variant was made is shown itself, never the stale
// variant.

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

namespace novantara {

class DigitPictures
{
    DigitPictures(const DigitPictures &) = delete;
    DigitPictures &operator=(const DigitPictures &) = delete;

public:
    // The time of day in the file system's clock (picturefile::now() unless given).
    using Clock = std::function<qint64()>;

    // `size` is the inside of the picture box, the part of a picture that is decoded and the
    // size of a drawn stand-in; `besideProgram` is the folder that holds the program's own
    // `immagini`, found from the program's path unless given.
    explicit DigitPictures(QSize size, QString besideProgram = {}, Clock clock = {});
    ~DigitPictures();

    // Photos are shown, clipped by the box; the decoder bounds the work whatever the file.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    // Variants are looked for beside pictures up to this size, whose hashing stays cheap; the
    // shipped pictures are some 20 KiB.
    static constexpr qint64 kMaxVariantOf = 256 * 1024;

    static QString relativePath(int digit); // "immagini/zero.jpg" …
    // The variant drawn at `scale` times the size, Qt's way: "immagini/zero@2x.jpg"; the
    // plain path for 1.
    static QString relativePath(int digit, int scale);
    static constexpr int kMaxScale = 3;
    // The variant that best fits a device pixel ratio: the smallest at least as fine.
    static int scaleFor(qreal devicePixelRatio);
    // What a variant's comment holds for the picture `bytes`: their SHA-256, in hex.
    static QByteArray variantStamp(const QByteArray &picture);

    // The folder whose `immagini` is read now: empty for the working directory.
    QString folder() const;

    // The picture for a screen of that device pixel ratio, shown at the picture's logical
    // size whichever file it comes from.
    QImage load(int digit, qreal devicePixelRatio = 1) const;

    // How much of a file `read` decodes, from its top-left corner as it is shown.
    static constexpr QSize kReadClip{1024, 1024};
    // One file, checked and decoded: its top-left kReadClip as it is shown (EXIF orientation
    // applied); a null image and the reason, in Italian, when it cannot be used.
    static QImage read(const QString &path, QString *reason = nullptr);
    QImage drawn(int digit, qreal devicePixelRatio = 1) const;

private:
    struct Shown;
    QImage shown(int digit, qreal devicePixelRatio, const QString &base) const;

    QSize size_;
    QString besideProgram_;
    Clock clock_;
    // What each digit showed last, at the last two pixel ratios asked for.
    mutable std::vector<Shown> shown_;
    mutable quint64 uses_ = 0;
};

} // namespace novantara
