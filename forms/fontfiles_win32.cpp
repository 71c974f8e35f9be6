#include "forms/fontfiles.h"

#include <QDir>

#include <windows.h>

namespace novantara::forms {

QString bitmapFaceFile()
{
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return QDir(QString::fromWCharArray(windows, int(length)))
        .filePath(QStringLiteral("Fonts/ms_sans_serif.ttf"));
}

} // namespace novantara::forms
