#include "screens/draw/digitpictures.h"

#include "assets/digitnames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtDebug>

namespace novantara {

namespace {

// Digit pictures are about 170 x 255 pixels; anything far beyond is not one of ours.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
constexpr int kMaxSide = 4096;

} // namespace

DigitPictures::DigitPictures(QSize size, QString besideProgram)
    : size_(size), besideProgram_(std::move(besideProgram))
{}

QString DigitPictures::relativePath(int digit)
{
    return QStringLiteral("immagini/%1.jpg").arg(QLatin1String(kDigitNames.at(digit)));
}

QImage DigitPictures::read(const QString &path, QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return QImage();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("non trovato"));
    if (file.size() > kMaxFileBytes)
        return fail(QStringLiteral("file troppo grande"));
    const QByteArray data = file.readAll();
    // A JPEG starts with SOI and a marker, and a complete one ends with EOI; libjpeg would
    // otherwise pad a truncated file with grey and call it a success.
    if (data.size() < 4 || !data.startsWith("\xFF\xD8\xFF"))
        return fail(QStringLiteral("non è un JPEG"));
    const qsizetype eoi = data.lastIndexOf("\xFF\xD9");
    if (eoi < 0 || data.size() - eoi > 1024)
        return fail(QStringLiteral("JPEG incompleto"));

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return fail(QStringLiteral("dimensioni non valide"));
    QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());
    return image;
}

QImage DigitPictures::drawn(int digit) const
{
    QImage image(size_, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(size_.height() * 3 / 4);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(digit));
    return image;
}

QImage DigitPictures::load(int digit) const
{
    const QString relative = relativePath(digit);
    QString reason;
    QImage image = read(relative, &reason);
    if (!image.isNull())
        return image;
    // Started from another folder: the pictures installed beside the program.
    const QString folder =
        besideProgram_.isEmpty() ? QCoreApplication::applicationDirPath() : besideProgram_;
    const QString beside = QDir(folder).filePath(relative);
    if (QFileInfo(beside).absoluteFilePath() != QFileInfo(relative).absoluteFilePath()) {
        image = read(beside);
        if (!image.isNull())
            return image;
    }
    qWarning().noquote() << "novantara: immagine" << relative
                         << "non leggibile (" + reason + "); cifra disegnata";
    return drawn(digit);
}

} // namespace novantara
