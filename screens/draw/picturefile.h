#pragma once

// The operating system's part of reading a picture: the folder is anyone's to change, so a
// file is read only when it is a regular file on disk, in binary, up to a bound, without ever
// waiting on or opening what stands in its place (a FIFO, a device). Each platform has its own
// file (picturefile_posix.cpp, ...), chosen once in CMake.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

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

} // namespace novantara::picturefile
