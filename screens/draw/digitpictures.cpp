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
        break;
    }
    return "non leggibile";
}

struct Picture
{
    QImage image; // null when refused
    QSize whole;  // as shown, uncut
    QByteArray bytes;
    const char *why = nullptr;
};

Picture readPicture(const QString &path, QSize clip)
{
    Picture picture;
    picture.why = failureText(picturefile::read(path, DigitPictures::kMaxBytes, &picture.bytes));
    if (picture.why)
        return picture;
    if (picture.bytes.isEmpty())
        picture.why = "file vuoto";
    else if (!picture.bytes.startsWith("\xFF\xD8")) // what may follow is the decoder's to judge
        picture.why = "non è un JPEG";
    if (picture.why)
        return picture;
    jpegdecoder::Decoded decoded = jpegdecoder::decode(picture.bytes, clip);
    picture.image = std::move(decoded.image);
    picture.whole = decoded.whole;
    picture.why = decoded.why;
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

// The program's folder is looked up once: every draw reads from it.
DigitPictures::DigitPictures(QSize size, QString besideProgram)
    : size_(size),
      besideProgram_(besideProgram.isEmpty() ? programPictures() : std::move(besideProgram))
{}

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
    const auto in = [&base](const QString &relative) {
        return base.isEmpty() ? relative : QDir(base).filePath(relative);
    };
    const QString path = in(relativePath(digit));
    Picture picture = readPicture(path, size_);
    if (picture.image.isNull()) {
        qWarning().noquote() << "novantara: immagine" << path
                             << "non leggibile (" + QString::fromUtf8(picture.why) +
                                    "); cifra disegnata";
        return drawn(digit, devicePixelRatio);
    }
    const int scale = scaleFor(devicePixelRatio);
    if (scale == 1 || picture.bytes.size() > kMaxVariantOf)
        return std::move(picture.image);

    // The variant is only a finer copy of what is shown anyway: one that does not stand for
    // this picture, or cannot be read, leaves the picture itself.
    QByteArray variantBytes;
    if (picturefile::read(in(relativePath(digit, scale)), kMaxBytes, &variantBytes) !=
            picturefile::Failure::None ||
        !jpegdecoder::hasComment(variantBytes, variantStamp(picture.bytes)))
        return std::move(picture.image);
    jpegdecoder::Decoded variant = jpegdecoder::decode(variantBytes, size_ * scale);
    if (variant.image.isNull() || variant.whole != picture.whole * scale)
        return std::move(picture.image);
    variant.image.setDevicePixelRatio(scale);
    return std::move(variant.image);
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
