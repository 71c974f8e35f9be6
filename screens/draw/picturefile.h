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

// What a judge says of all that was read so far: read on and ask again; read on up to `upTo`
// bytes in all, the rest being of no use, and ask no more; or stop, the file is refused.
struct Verdict
{
    enum Then { More, UpTo, Stop } then = More;
    qint64 upTo = 0;
};
// Asked with all that was read so far, and whether that is the whole file.
using Judge = std::function<Verdict(QByteArrayView read, bool whole)>;

// The whole of the regular file at `path` (symbolic links followed) into `bytes`, if it is at
// most `maxBytes` long as read: a file that grows while it is read is refused, not cut. With
// `judge`, what is read is judged as it comes, a part at a time, so a file is refused on its
// first bytes however much it holds (Refused, with what was read in `bytes`), and read no
// further than the judge wants. `identity` is that of the file read, taken before its first
// byte.
Failure read(const QString &path, qint64 maxBytes, QByteArray *bytes, Identity *identity = nullptr,
             const Judge &judge = {});

// What the system opened for a read, handed back by `release` once the read is done.
template <typename T, auto release> class Opened
{
public:
    explicit Opened(T value) : value_(value) {}
    ~Opened() { release(value_); }
    Opened(const Opened &) = delete;
    Opened &operator=(const Opened &) = delete;
    T get() const { return value_; }

private:
    T value_;
};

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
    qint64 limit = maxBytes + 1; // the byte past the bound, or what the judge wants
    // A judged file is read a part at a time, each twice the last, so that its first bytes can
    // refuse it.
    QByteArray data(qsizetype(std::min<qint64>(judging ? kFirstPart : sizeHint + 1, limit)),
                    Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (data.size() >= limit) {
                if (limit > maxBytes)
                    return Failure::TooLarge;
                break; // as much as the judge wants
            }
            const qint64 grown =
                std::max<qint64>(qint64(data.size()) * 2, judging ? 0 : sizeHint + 1);
            data.resize(qsizetype(std::min<qint64>(grown, limit)));
        }
        const qint64 got = readSome(data.data() + filled, data.size() - filled);
        if (got < 0)
            return Failure::ReadError;
        filled += qsizetype(std::max<qint64>(got, 0));
        if (judging) {
            const Verdict verdict = judge(QByteArrayView(data.constData(), filled), got == 0);
            if (verdict.then == Verdict::Stop) {
                data.truncate(filled);
                *bytes = std::move(data);
                return Failure::Refused;
            }
            if (verdict.then == Verdict::UpTo) {
                judging = false;
                limit = std::min(limit, std::max<qint64>(verdict.upTo, filled));
                data.resize(
                    qsizetype(std::min<qint64>(std::max<qint64>(filled, sizeHint + 1), limit)));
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
