#include "screens/draw/picturefile.h"

#include <QDir>
#include <algorithm>
#include <string>

#include <windows.h>

namespace novantara::picturefile {

namespace {

Failure failureOf(DWORD error, const wchar_t *name)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: {
        // The link itself is there when only its target is missing.
        const DWORD attributes = GetFileAttributesW(name);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return Failure::BrokenLink;
        return Failure::NotFound;
    }
    case ERROR_ACCESS_DENIED: {
        // Opening a folder as a file is refused as access.
        const DWORD attributes = GetFileAttributesW(name);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Failure::Directory;
        return Failure::Denied;
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Failure::Denied;
    case ERROR_CANT_RESOLVE_FILENAME:
        return Failure::LinkLoop;
    case ERROR_FILENAME_EXCED_RANGE:
        return Failure::NameTooLong;
    case ERROR_TOO_MANY_OPEN_FILES:
        return Failure::TooManyOpen;
    case ERROR_PIPE_BUSY:
        return Failure::NotRegular;
    default:
        return Failure::Unreadable;
    }
}

using Handle = Opened<HANDLE, CloseHandle>;

// Nanoseconds since 1601, from Windows' 100-nanosecond ticks.
qint64 nanoseconds(qint64 ticks)
{
    return ticks * 100;
}

qint64 nanoseconds(FILETIME time)
{
    return nanoseconds((qint64(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// A folder or a device name is refused before it is opened (opening some has effects of
// their own).
Failure beforeOpening(const wchar_t *name)
{
    if (const DWORD attributes = GetFileAttributesW(name); attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return Failure::Directory;
        if (attributes & FILE_ATTRIBUTE_DEVICE)
            return Failure::NotRegular;
    }
    return Failure::None;
}

// Only a file on disk: a pipe, a console or a device could make the draw wait. The change
// time is the one the system keeps for every write, rename and change of attributes, which no
// program sets back as it may the last-write time.
Failure identityOf(HANDLE file, Identity *identity)
{
    *identity = {};
    if (GetFileType(file) != FILE_TYPE_DISK)
        return Failure::NotRegular;
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandle(file, &info) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
        return Failure::Unreadable;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Failure::Directory;
    *identity = {info.dwVolumeSerialNumber,
                 (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                 (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                 nanoseconds(basic.ChangeTime.QuadPart), nanoseconds(info.ftLastWriteTime)};
    return Failure::None;
}

// UTF-16 as Windows names files, so a folder in any script opens.
std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

qint64 now()
{
    FILETIME time;
    GetSystemTimePreciseAsFileTime(&time);
    return nanoseconds(time);
}

Identity identify(const QString &path)
{
    const std::wstring native = nativeName(path);
    if (beforeOpening(native.c_str()) != Failure::None)
        return {};
    // Its attributes only, shared with any writer.
    const HANDLE opened = CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return {};
    const Handle file(opened);
    Identity identity;
    identityOf(file.get(), &identity);
    return identity;
}

Failure read(const QString &path, qint64 maxBytes, QByteArray *bytes, Identity *identity,
             const Judge &judge)
{
    bytes->clear();
    if (identity)
        *identity = {};
    const std::wstring native = nativeName(path);
    const wchar_t *name = native.c_str();
    // What is opened is checked again, so a file swapped in between is refused too.
    if (const Failure why = beforeOpening(name); why != Failure::None)
        return why;
    // Shared, so that a picture being replaced or read elsewhere does not fail the draw.
    const HANDLE opened =
        CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return failureOf(GetLastError(), name);
    const Handle file(opened);
    Identity found;
    if (const Failure why = identityOf(file.get(), &found); why != Failure::None)
        return why;
    if (identity)
        *identity = found;
    // Binary, as a handle always is: no text-mode translation of the bytes.
    return readBounded(
        found.size, maxBytes, bytes,
        [&file](char *buffer, qsizetype room) {
            DWORD got = 0;
            const DWORD want = DWORD(std::min<qsizetype>(room, 1 << 20));
            return ReadFile(file.get(), buffer, want, &got, nullptr) ? qint64(got) : qint64(-1);
        },
        judge);
}

} // namespace novantara::picturefile
