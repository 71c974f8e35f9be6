// A windowed program, as the real one is, that routes its messages as the real one does and
// says one line of the kind a refused picture gives, through Qt, and one of the kind a scale
// setting it ignores gives, of its own. Its status tells whether an "IMMAGINI"
// folder in the working folder counts as the working folder's pictures (0), as it does for the
// file system, or not (3).
#include "app/platform.h"
#include "screens/draw/digitpictures.h"

#include <QByteArray>
#include <QSize>
#include <QtDebug>

int main(int, char **)
{
    novantara::app::routeMessages();
    qWarning().noquote() << QString::fromUtf8(
        "novantara: immagine immagini/uno.jpg non leggibile (non trovato); cifra disegnata, "
        "Città");
    novantara::app::tellLine("novantara: QT_SCALE_FACTOR=0 ignorato");
    const novantara::DigitPictures pictures(QSize(8, 8), QStringLiteral("C:\\altrove"));
    return pictures.folder().isEmpty() ? 0 : 3;
}
