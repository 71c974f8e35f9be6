#include "app/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QString>
#include <QtDebug>

#include <windows.h>

namespace novantara::app {

namespace {

// The installer's and the uninstaller's check looks for this name (packaging/windows/
// novantara.nsi); Global, so a copy in another user's session counts too.
constexpr const wchar_t *kPresenceName = L"Global\\Novantara.Programma";

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

void writeTo(HANDLE handle, const QString &line)
{
    if (isConsole(handle)) {
        DWORD written = 0;
        WriteConsoleW(handle, line.utf16(), DWORD(line.size()), &written, nullptr);
        return;
    }
    const QByteArray utf8 = line.toUtf8();
    DWORD written = 0;
    WriteFile(handle, utf8.constData(), DWORD(utf8.size()), &written, nullptr);
}

// A standard error that leads somewhere: a file or a pipe the starter redirected it to, or a
// console.
HANDLE standardError()
{
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        GetFileType(handle) == FILE_TYPE_UNKNOWN)
        return nullptr;
    return handle;
}

// The console of the program that started this one, as "start /wait novantara.exe" from cmd
// gives, borrowed for one line only: held, its Ctrl+C and its closing would end the program.
void writeToStarterConsole(const QString &line)
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        writeTo(console, line);
        CloseHandle(console);
    }
    FreeConsole();
}

// The debugger's output, and standard error or the starter's console.
void sayLine(const QString &line)
{
    OutputDebugStringW(reinterpret_cast<const wchar_t *>(line.utf16()));
    if (const HANDLE error = standardError())
        writeTo(error, line);
    else
        writeToStarterConsole(line);
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    sayLine(qFormatLogMessage(type, context, message) + u'\n');
}

} // namespace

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

void routeMessages()
{
    qInstallMessageHandler(writeLine);
}

void tellLine(const QByteArray &line)
{
    sayLine(QString::fromUtf8(line) + u'\n');
}

void announcePresence()
{
    // Never closed: Windows drops it when the program ends, however it ends.
    CreateMutexW(nullptr, FALSE, kPresenceName);
}

} // namespace novantara::app
