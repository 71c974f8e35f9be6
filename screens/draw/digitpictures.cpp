#include "screens/draw/digitpictures.h"

#include "assets/digitnames.h"
#include "forms/variantscale.h"
#include "screens/draw/jpegdecoder.h"
#include "screens/draw/picturefile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QtDebug>

namespace novantara {

namespace {

const char *failureText(picturefile::Failure failure)
{
    using picturefile::Failure;
    switch (failure) {
    case Failure::None:
        return nullptr;
    case Failure::NotFound:
        return "non trovato";
    case Failure::BrokenLink:
        return "collegamento simbolico interrotto";
    case Failure::Denied:
        return "permesso negato";
    case Failure::LinkLoop:
        return "troppi collegamenti simbolici";
    case Failure::NameTooLong:
        return "percorso troppo lungo";
    case Failure::Directory:
        return "è una cartella";
    case Failure::NotRegular:
        return "non è un file regolare";
    case Failure::TooManyOpen:
        return "troppi file aperti";
    case Failure::TooLarge:
        return "file troppo grande";
    case Failure::ReadError:
        return "errore di lettura";
    case Failure::Unreadable:
    case Failure::Refused:
        break;
    }
    return "non leggibile";
}

// A decoding, and the file it was read from.
struct Picture : jpegdecoder::Decoded
{
    QByteArray bytes;
    picturefile::Identity identity; // of the file read
};

// Past its first scan's header, what a decoding may read of a file: the decoder refuses more
// than its bound of bytes, and a row of blocks may run a little past it before it checks.
constexpr qint64 kReadPastHeader =
    std::max(jpegdecoder::kMaxSequentialBytes, jpegdecoder::kMaxProgressiveBytes) + 1024 * 1024;

// The file's signature and header are judged on its first part, before the rest is read, and
// no more of it is read than a decoding may use; a variant must also name `stampOf` in a
// comment and measure `whole` (else nothing is read on).
Picture readPicture(const QString &path, QSize clip, const QByteArray &stampOf = {},
                    QSize whole = {})
{
    using picturefile::Verdict;
    Picture picture;
    jpegdecoder::Header walked;
    qint64 upTo = 0;
    const QByteArray stamp = stampOf.isNull() ? QByteArray() : DigitPictures::variantStamp(stampOf);
    const auto judge = [&](QByteArrayView read, bool all) {
        if (read.isEmpty()) {
            picture.why = "file vuoto";
            return Verdict{all ? Verdict::Stop : Verdict::More};
        }
        walked = jpegdecoder::header(read);
        if (walked.why) {
            picture.why = walked.why;
            return Verdict{Verdict::Stop};
        }
        if (!walked.complete && !all)
            return Verdict{Verdict::More};
        if (!stamp.isNull() && (walked.whole != whole || !walked.hasComment(read, stamp))) {
            picture.why = "variante di un'altra immagine";
            return Verdict{Verdict::Stop};
        }
        picture.why = nullptr;
        upTo = std::max<qint64>(walked.scansFrom, 0) + kReadPastHeader;
        return Verdict{Verdict::UpTo, upTo};
    };
    const picturefile::Failure failure =
        picturefile::read(path, DigitPictures::kMaxBytes, &picture.bytes, &picture.identity, judge);
    if (failure == picturefile::Failure::Refused)
        return picture;
    picture.why = failureText(failure);
    if (picture.why)
        return picture;
    static_cast<jpegdecoder::Decoded &>(picture) = jpegdecoder::decode(picture.bytes, walked, clip);
    // Cut where no decoding within the bounds reaches: what ran past the cut was too much.
    if (picture.why && upTo > 0 && picture.bytes.size() >= upTo)
        picture.why = "troppi dati da decodificare";
    return picture;
}

// The executable's folder when immagini is beside it, as in the build tree; otherwise where an
// install puts the pictures, a path the build fixes relative to the program.
QString programPictures()
{
    const QDir program(QCoreApplication::applicationDirPath());
    if (program.exists(QStringLiteral("immagini")))
        return program.path();
    return QDir::cleanPath(program.filePath(QStringLiteral(NOVANTARA_DATA_FROM_PROGRAM)));
}

} // namespace

// What a digit's box showed last at one pixel ratio, and from which versions of which files.
struct DigitPictures::Shown
{
    int digit = 0;
    qreal ratio = 1;
    QString path, variantPath; // no variant path: none was looked for
    picturefile::Identity picture, variant;
    bool settled = false; // both identities tell any later change
    QImage image;         // null when refused
    QString why;
    quint64 used = 0;
};

// The program's folder is looked up once: every draw reads from it.
DigitPictures::DigitPictures(QSize size, QString besideProgram, Clock clock)
    : size_(size),
      besideProgram_(besideProgram.isEmpty() ? programPictures() : std::move(besideProgram)),
      clock_(clock ? std::move(clock) : Clock(picturefile::now))
{}

DigitPictures::~DigitPictures() = default;

QString DigitPictures::relativePath(int digit)
{
    return QStringLiteral("immagini/%1.jpg").arg(QLatin1String(kDigitNames.at(digit)));
}

QString DigitPictures::relativePath(int digit, int scale)
{
    if (scale <= 1)
        return relativePath(digit);
    return QStringLiteral("immagini/%1@%2x.jpg")
        .arg(QLatin1String(kDigitNames.at(digit)))
        .arg(scale);
}

int DigitPictures::scaleFor(qreal devicePixelRatio)
{
    return forms::variantScale(devicePixelRatio, kMaxScale);
}

QByteArray DigitPictures::variantStamp(const QByteArray &picture)
{
    return QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex();
}

QImage DigitPictures::read(const QString &path, QString *reason)
{
    Picture picture = readPicture(path, kReadClip);
    if (reason)
        *reason = picture.why ? QString::fromUtf8(picture.why) : QString();
    return std::move(picture.image);
}

// Anything called immagini in the working directory, even a broken link, is the operator's
// folder: its faults are reported, never covered by the program's own pictures.
QString DigitPictures::folder() const
{
    const QFileInfo here(QStringLiteral("immagini"));
    return here.exists() || here.isSymLink() ? QString() : besideProgram_;
}

QImage DigitPictures::load(int digit, qreal devicePixelRatio) const
{
    const QString base = folder();
    const QImage image = shown(digit, devicePixelRatio, base);
    if (!image.isNull())
        return image;
    const auto entry = std::find_if(shown_.cbegin(), shown_.cend(), [&](const Shown &s) {
        return s.digit == digit && s.ratio == devicePixelRatio;
    });
    qWarning().noquote() << "novantara: immagine" << entry->path
                         << "non leggibile (" + entry->why + "); cifra disegnata";
    return drawn(digit, devicePixelRatio);
}

// The picture of `digit` from the folder `base`, or a null image; its entry in shown_ says why.
QImage DigitPictures::shown(int digit, qreal devicePixelRatio, const QString &base) const
{
    const auto in = [&base](const QString &relative) {
        return base.isEmpty() ? relative : QDir(base).filePath(relative);
    };
    const QString path = in(relativePath(digit));
    auto entry = std::find_if(shown_.begin(), shown_.end(), [&](const Shown &s) {
        return s.digit == digit && s.ratio == devicePixelRatio;
    });
    if (entry != shown_.end() && entry->settled && entry->path == path &&
        picturefile::identify(path) == entry->picture &&
        (entry->variantPath.isEmpty() ||
         picturefile::identify(entry->variantPath) == entry->variant)) {
        entry->used = ++uses_;
        return entry->image;
    }
    if (entry == shown_.end()) {
        // Two ratios a digit: the screen's, and the one of the screen it was moved from.
        const auto same = std::count_if(shown_.cbegin(), shown_.cend(),
                                        [digit](const Shown &s) { return s.digit == digit; });
        if (same >= 2) {
            entry = std::min_element(shown_.begin(), shown_.end(),
                                     [digit](const Shown &a, const Shown &b) {
                                         return (a.digit == digit ? a.used : ~quint64(0)) <
                                                (b.digit == digit ? b.used : ~quint64(0));
                                     });
        } else {
            entry = shown_.insert(shown_.end(), Shown{});
        }
    }
    // Changed since this moment, a file's identity tells it; changed within the file system's
    // coarse tick before it, it may not, so that version is read again at the next draw.
    const qint64 settledBefore = clock_() - picturefile::kSettledAfter;
    Shown fresh;
    fresh.digit = digit;
    fresh.ratio = devicePixelRatio;
    fresh.path = path;
    fresh.used = ++uses_;
    Picture picture = readPicture(path, size_);
    fresh.picture = picture.identity;
    fresh.settled = picture.identity.size >= 0 && picture.identity.changed < settledBefore;
    const int scale = scaleFor(devicePixelRatio);
    if (picture.image.isNull()) {
        fresh.why = QString::fromUtf8(picture.why);
    } else if (scale == 1 || picture.bytes.size() > kMaxVariantOf ||
               picture.identity.size > kMaxVariantOf) {
        fresh.image = std::move(picture.image);
    } else {
        // The variant is only a finer copy of what is shown anyway: one that does not stand
        // for this picture, or cannot be read, leaves the picture itself.
        fresh.variantPath = in(relativePath(digit, scale));
        Picture variant =
            readPicture(fresh.variantPath, size_ * scale, picture.bytes, picture.whole * scale);
        fresh.variant = variant.identity;
        fresh.settled = fresh.settled && variant.identity.changed < settledBefore;
        if (variant.image.isNull()) {
            fresh.image = std::move(picture.image);
        } else {
            fresh.image = std::move(variant.image);
            fresh.image.setDevicePixelRatio(scale);
        }
    }
    *entry = std::move(fresh);
    return entry->image;
}

QImage DigitPictures::drawn(int digit, qreal devicePixelRatio) const
{
    const qreal ratio = std::max<qreal>(1, devicePixelRatio);
    QImage image((QSizeF(size_) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(size_.height() * 3 / 4);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(0, 0), size_), Qt::AlignCenter, QString::number(digit));
    return image;
}

} // namespace novantara
