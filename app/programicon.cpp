#include "app/programicon.h"

#include <QApplication>
#include <QIcon>

namespace novantara::app {

void setProgramIcon(QApplication &app)
{
    // All three images of the .ico: the platform picks the one that fits.
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/novantara.ico")));
}

} // namespace novantara::app
