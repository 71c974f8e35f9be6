/*
 * Reads a regular file's bytes, and tells which file a path leads to, through POSIX calls. read()
 * checks the path with stat(), opens it, checks the open descriptor with fstat(), then hands
 * readBounded() the size, the limit and a callback that fetches the next bytes. identify() stops
 * after its stat(). Both build their Identity in identityOf(), so the two results can be compared.
 */
#include "screens/draw/picturefile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace novantara::picturefile {

namespace {

// Told from errno after stat() or open().
Failure openFailure(int error, const QByteArray &path)
{
    switch (error) {
    case ENOENT: {
        // stat() and open() follow links, so a link whose target is gone also ends in ENOENT;
        // lstat() looks at the link itself.
        struct stat link;
        if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return Failure::BrokenLink;
        return Failure::NotFound;
    }
    case ENOTDIR:
        return Failure::NotFound;
    case EACCES:
    case EPERM:
        return Failure::Denied;
    case ELOOP:
        return Failure::LinkLoop;
    case ENAMETOOLONG:
        return Failure::NameTooLong;
    case ENXIO:
    case EOPNOTSUPP:
        return Failure::NotRegular;
    case EMFILE:
    case ENFILE:
        return Failure::TooManyOpen;
    default:
        return Failure::Unreadable;
    }
}

Failure notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return Failure::None;
    return S_ISDIR(mode) ? Failure::Directory : Failure::NotRegular;
}

qint64 nanoseconds(const struct timespec &t)
{
    // Widened before multiplying: 2 s and 5 ns give 2'000'000'005.
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

Identity identityOf(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return {};
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            nanoseconds(info.st_ctim), nanoseconds(info.st_mtim)};
}

} // namespace

qint64 now()
{
    struct timespec t;
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

Identity identify(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return identityOf(info);
}

Failure read(const QString &path, qint64 maxBytes, QByteArray *bytes, Identity *identity,
             const Judge &judge)
{
    // Emptied first, so that an early return leaves nothing of an earlier read.
    bytes->clear();
    if (identity)
        *identity = {};
    const QByteArray name = QFile::encodeName(path);
    // A device is not even opened (opening some has effects of its own); what is opened is
    // checked again, so a file swapped in between is still refused.
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return openFailure(errno, name);
    if (const Failure why = notRegular(info.st_mode); why != Failure::None)
        return why;
    // Non-blocking, so that a FIFO put here in the meantime cannot hold the draw.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return openFailure(errno, name);
    const Opened<int, ::close> file(fd);
    if (::fstat(file.get(), &info) != 0)
        return Failure::Unreadable;
    if (const Failure why = notRegular(info.st_mode); why != Failure::None)
        return why;
    // Taken from the descriptor, not the path, so it belongs to the file whose bytes are read
    // below; it stays set even if that reading fails.
    if (identity)
        *identity = identityOf(info);
    return readBounded(
        info.st_size, maxBytes, bytes,
        [&file](char *buffer, qsizetype room) {
            // A read interrupted by a signal is tried again; 0 at the end of the file and -1 on
            // other errors are passed on.
            for (;;) {
                const ssize_t got = ::read(file.get(), buffer, size_t(room));
                if (got >= 0 || errno != EINTR)
                    return qint64(got);
            }
        },
        judge);
}

} // namespace novantara::picturefile
