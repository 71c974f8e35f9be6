#pragma once

// The operating system's part of reading a picture: the folder is anyone's to change, so a
// file is read only when it is a regular file on disk, in binary, up to a bound, without ever
// waiting on or opening what stands in its place (a FIFO, a device). Each platform has its own
// file (picturefile_posix.cpp, ...), chosen once in CMake.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <algorithm>

namespace novantara::picturefile {

// Why a file was not read; the reader says it in Italian.
enum class Failure {
    None,
    NotFound,
    BrokenLink, // a symbolic link to nothing
    Denied,
    LinkLoop,
    NameTooLong,
    Directory,
    NotRegular,  // FIFO, device, socket
    TooManyOpen, // the process's or the system's file table is full
    TooLarge,    // over the bound, whatever the size the system gave
    ReadError,
    Unreadable, // anything else
};

// The whole of the regular file at `path` (symbolic links followed) into `bytes`, if it is at
// most `maxBytes` long as read: a file that grows while it is read is refused, not cut.
Failure read(const QString &path, qint64 maxBytes, QByteArray *bytes);

// The read loop of every platform's file, once its file is open and its size known: the size
// is only a hint, and at most one byte past the limit is ever read. `readSome(buffer, room)`
// gives the bytes it read, 0 at the end of the file, or -1 on an error.
template <typename ReadSome>
Failure readBounded(qint64 sizeHint, qint64 maxBytes, QByteArray *bytes, ReadSome readSome)
{
    if (sizeHint > maxBytes)
        return Failure::TooLarge;
    QByteArray data(qsizetype(sizeHint) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (data.size() > maxBytes)
                return Failure::TooLarge;
            data.resize(qsizetype(std::min<qint64>(qint64(data.size()) * 2, maxBytes + 1)));
        }
        const qint64 got = readSome(data.data() + filled, data.size() - filled);
        if (got < 0)
            return Failure::ReadError;
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    data.truncate(filled);
    *bytes = std::move(data);
    return Failure::None;
}

} // namespace novantara::picturefile
