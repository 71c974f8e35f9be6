/*
 * Writes the program's own lines to standard error; the other hooks do nothing here.
 */
#include "app/platform.h"

#include <QByteArray>
#include <cstdio>

namespace novantara::app {

void addShippedFonts() {}

void routeMessages() {}

void tellLine(const QByteArray &line)
{
    std::fprintf(stderr, "%s\n", line.constData());
}

void announcePresence() {}

} // namespace novantara::app
