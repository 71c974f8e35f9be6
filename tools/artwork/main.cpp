// novantara-artwork: redraws the pictures kept in assets/ so they can be made again.
#include "digitfigures.h"
#include "icofile.h"
#include "icondesigns.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <vector>

namespace {

constexpr int kWriteFailed = 1;
constexpr int kBadArguments = 2;

bool makeDir(const QString &path, QString &error)
{
    if (QDir().mkpath(path))
        return true;
    error = QStringLiteral("cannot create folder %1").arg(path);
    return false;
}

bool writeFile(const QString &path, const QByteArray &data, QString &error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return false;
}

// The information windows' picture as the program reads it: at 1x the pixels of logo.ico as
// plain RGBA bytes, 32 x 32, top row first, which the program takes as they are (any image
// file would have Qt load every image plugin first, and the splash wait for that); for 2x and
// 3x screens PNG variants in Qt's naming.
bool writeLogoVariants(const QDir &dir, QString &error)
{
    const QImage oneX = artwork::logoPicture(1).convertToFormat(QImage::Format_RGBA8888);
    QByteArray raw;
    for (int y = 0; y < oneX.height(); ++y)
        raw.append(reinterpret_cast<const char *>(oneX.constScanLine(y)), oneX.width() * 4);
    if (!writeFile(dir.filePath(QStringLiteral("logo.rgba")), raw, error))
        return false;
    for (const int scale : {2, 3}) {
        const QString path = dir.filePath(QStringLiteral("logo@%1x.png").arg(scale));
        QImageWriter writer(path, "png");
        if (!writer.write(artwork::logoPicture(scale))) {
            error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
            return false;
        }
    }
    return true;
}

bool writeIcons(const QDir &dir, QString &error)
{
    const std::vector<artwork::IndexedImage> program = {
        artwork::programIconTwoColours(),
        artwork::programIcon16Colours(32),
        artwork::programIcon16Colours(16),
    };
    const std::vector<artwork::IndexedImage> logo = {artwork::logoIcon()};
    return writeFile(dir.filePath(QStringLiteral("novantara.ico")), artwork::encodeIco(program),
                     error) &&
           writeFile(dir.filePath(QStringLiteral("logo.ico")), artwork::encodeIco(logo), error) &&
           writeLogoVariants(dir, error);
}

bool writeHicolor(const QDir &dir, QString &error)
{
    for (const int size : artwork::kHicolorSizes) {
        const QString sub = dir.filePath(QStringLiteral("%1x%1").arg(size));
        if (!makeDir(sub, error))
            return false;
        const QString path = QDir(sub).filePath(QStringLiteral("novantara.png"));
        QImageWriter writer(path, "png");
        if (!writer.write(artwork::programIconTrueColour(size))) {
            error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
            return false;
        }
    }
    return true;
}

// A 24-bit BMP, the one format the installer's pages take.
bool writeInstaller(const QDir &dir, QString &error)
{
    const QString path = dir.filePath(QStringLiteral("novantara-side.bmp"));
    QImageWriter writer(path, "bmp");
    if (writer.write(artwork::installerSidePicture()))
        return true;
    error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString command = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command != u"digits" && command != u"icons" && command != u"hicolor" &&
        command != u"installer") {
        std::fputs("usage: novantara-artwork digits|icons|hicolor|installer DIR\n", stderr);
        return kBadArguments;
    }

    // Drawing needs fonts but never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);

    const QString target = QString::fromLocal8Bit(argv[2]);
    QString error;
    bool ok = makeDir(target, error);
    if (ok) {
        const QDir dir(target);
        if (command == u"digits")
            ok = artwork::writeDigitPictures(dir, error);
        else if (command == u"icons")
            ok = writeIcons(dir, error);
        else if (command == u"hicolor")
            ok = writeHicolor(dir, error);
        else
            ok = writeInstaller(dir, error);
    }
    if (!ok) {
        std::fprintf(stderr, "novantara-artwork: %s\n", qPrintable(error));
        return kWriteFailed;
    }
    return 0;
}
