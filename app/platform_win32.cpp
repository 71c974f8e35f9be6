#include "app/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QtDebug>

namespace novantara::app {

// Beside the exe, in fonts/, as the installer and the zip lay them out. A face that cannot be
// loaded only loses its stand-in: Qt falls back to a default face.
void addShippedFonts()
{
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QFileInfoList files = fonts.entryInfoList({QStringLiteral("*.ttf")}, QDir::Files);
    for (const QFileInfo &file : files) {
        if (QFontDatabase::addApplicationFont(file.filePath()) < 0)
            qWarning().noquote() << "novantara: carattere" << file.fileName() << "non caricato";
    }
}

} // namespace novantara::app
