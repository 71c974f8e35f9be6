#pragma once

// The operating system's part of reading a picture: the folder is anyone's to change, so a
// file is read only when it is a regular file on disk, in binary, up to a bound, without ever
// waiting on or opening what stands in its place (a FIFO, a device). Each platform has its own
// file (picturefile_posix.cpp, ...), chosen once in CMake.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <functional>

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
    Refused,    // by the caller, on what it had read
};

// Which version of a file is on disk, exact where the system's clocks are: the device and
// inode, size and change times to the nanosecond (on Windows the volume, file index, size and
// change times). Rewritten in place, renamed over or copied with its old date kept (`cp -p`),
// a file changes its change time, which nothing but the system sets.
struct Identity
{
    quint64 volume = 0;
    quint64 file = 0;
    qint64 size = -1;   // -1: no regular file there
    qint64 changed = 0; // nanoseconds, in the clock of now()
    qint64 modified = 0;
    friend bool operator==(const Identity &, const Identity &) = default;
};

// A file system stamps changes with a coarse clock (a kernel tick, two seconds on FAT), so a
// file changed twice within one tick can keep its identity: only an identity whose change is
// this much older than the moment it was taken tells every later change.
inline constexpr qint64 kSettledAfter = 2'000'000'000;

// The system's time of day, in the clock of Identity's times.
qint64 now();

// The identity of the regular file at `path` now (symbolic links followed), opening nothing
// that is not one; a size of -1 when there is none.
Identity identify(const QString &path);

// Asked with all that was read so far, and whether that is the whole file: whether to read
// on. A judge that has seen enough to know the file answers Whole, and is asked no more.
enum class Verdict { More, Whole, Stop };
using Judge = std::function<Verdict(QByteArrayView read, bool whole)>;

// The whole of the regular file at `path` (symbolic links followed) into `bytes`, if it is at
// most `maxBytes` long as read: a file that grows while it is read is refused, not cut. With
// `judge`, what is read is judged as it comes, a part at a time, so a file is refused on its
// first bytes however much it holds (Refused, with what was read in `bytes`). `identity` is
// that of the file read, taken before its first byte.
Failure read(const QString &path, qint64 maxBytes, QByteArray *bytes, Identity *identity = nullptr,
             const Judge &judge = {});

// Read first, for a judge: about a header's worth.
inline constexpr qsizetype kFirstPart = 64 * 1024;

// The read loop of every platform's file, once its file is open and its size known: the size
// is only a hint, and at most one byte past the limit is ever read. `readSome(buffer, room)`
// gives the bytes it read, 0 at the end of the file, or -1 on an error.
template <typename ReadSome>
Failure readBounded(qint64 sizeHint, qint64 maxBytes, QByteArray *bytes, ReadSome readSome,
                    const Judge &judge = {})
{
    if (sizeHint > maxBytes)
        return Failure::TooLarge;
    bool judging = bool(judge);
    // A judged file is read a part at a time, each twice the last, so that its first bytes can
    // refuse it.
    const auto part = [&](qint64 size) {
        return judging ? std::min<qint64>(size, kFirstPart) : size;
    };
    QByteArray data(qsizetype(part(sizeHint + 1)), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (data.size() > maxBytes)
                return Failure::TooLarge;
            const qint64 grown =
                std::max<qint64>(qint64(data.size()) * 2, judging ? 0 : sizeHint + 1);
            data.resize(qsizetype(std::min<qint64>(grown, maxBytes + 1)));
        }
        const qint64 got = readSome(data.data() + filled, data.size() - filled);
        if (got < 0)
            return Failure::ReadError;
        filled += qsizetype(std::max<qint64>(got, 0));
        if (judging) {
            const Verdict verdict = judge(QByteArrayView(data.constData(), filled), got == 0);
            if (verdict == Verdict::Stop) {
                data.truncate(filled);
                *bytes = std::move(data);
                return Failure::Refused;
            }
            if (verdict == Verdict::Whole) {
                judging = false;
                if (data.size() < sizeHint + 1)
                    data.resize(qsizetype(std::min<qint64>(sizeHint + 1, maxBytes + 1)));
            }
        }
        if (got == 0)
            break;
    }
    data.truncate(filled);
    *bytes = std::move(data);
    return Failure::None;
}

} // namespace novantara::picturefile
