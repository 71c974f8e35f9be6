#include "screens/draw/picturefile.h"

#include <QDir>
#include <algorithm>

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

class Handle
{
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { CloseHandle(handle_); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

Failure read(const QString &path, qint64 maxBytes, QByteArray *bytes)
{
    bytes->clear();
    // UTF-16 as Windows names files, so a folder in any script opens.
    const QString native = QDir::toNativeSeparators(path);
    const auto *name = reinterpret_cast<const wchar_t *>(native.utf16());
    // A folder or a device name is refused before it is opened (opening some has effects of
    // their own); what is opened is checked again, so a file swapped in between is refused too.
    if (const DWORD attributes = GetFileAttributesW(name); attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return Failure::Directory;
        if (attributes & FILE_ATTRIBUTE_DEVICE)
            return Failure::NotRegular;
    }
    // Shared, so that a picture being replaced or read elsewhere does not fail the draw.
    const HANDLE opened =
        CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return failureOf(GetLastError(), name);
    const Handle file(opened);
    // Only a file on disk: a pipe, a console or a device could make the draw wait.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return Failure::NotRegular;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info))
        return Failure::Unreadable;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Failure::Directory;
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Binary, as a handle always is: no text-mode translation of the bytes.
    return readBounded(size, maxBytes, bytes, [&file](char *buffer, qsizetype room) {
        DWORD got = 0;
        const DWORD want = DWORD(std::min<qsizetype>(room, 1 << 20));
        return ReadFile(file.get(), buffer, want, &got, nullptr) ? qint64(got) : qint64(-1);
    });
}

} // namespace novantara::picturefile
