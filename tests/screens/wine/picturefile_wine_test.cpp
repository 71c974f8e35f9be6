// The picture file's Windows layer against the real file system (under Wine, or on Windows):
// what a draw may read and what it must refuse without waiting, in a folder of its own that
// the test makes in the temporary folder and removes.
#include "screens/draw/picturefile.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string>
#include <utility>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

using novantara::picturefile::Failure;
namespace picturefile = novantara::picturefile;

namespace {

constexpr qint64 kMax = 1024;
int passed = 0;
int failed = 0;

const char *nameOf(Failure f)
{
    switch (f) {
    case Failure::None:
        return "None";
    case Failure::NotFound:
        return "NotFound";
    case Failure::BrokenLink:
        return "BrokenLink";
    case Failure::Denied:
        return "Denied";
    case Failure::LinkLoop:
        return "LinkLoop";
    case Failure::NameTooLong:
        return "NameTooLong";
    case Failure::Directory:
        return "Directory";
    case Failure::NotRegular:
        return "NotRegular";
    case Failure::TooManyOpen:
        return "TooManyOpen";
    case Failure::TooLarge:
        return "TooLarge";
    case Failure::ReadError:
        return "ReadError";
    case Failure::Unreadable:
        return "Unreadable";
    case Failure::Refused:
        return "Refused";
    }
    return "?";
}

void check(const char *name, const QString &path, Failure want, const QByteArray &bytes = {})
{
    QByteArray got("left over");
    const DWORD start = GetTickCount();
    const Failure why = picturefile::read(path, kMax, &got);
    const DWORD took = GetTickCount() - start;
    std::string problem;
    if (why != want)
        problem = std::string("gave ") + nameOf(why) + ", not " + nameOf(want);
    else if (why == Failure::None && got != bytes)
        problem = "read " + std::to_string(got.size()) + " bytes, not the file's " +
                  std::to_string(bytes.size());
    else if (why != Failure::None && !got.isEmpty())
        problem = "a refused file left bytes behind";
    else if (took > 2000)
        problem = "took " + std::to_string(took) + " ms";
    if (problem.empty()) {
        ++passed;
        std::printf("PASS %s\n", name);
    } else {
        ++failed;
        std::printf("FAIL %s: %s\n", name, problem.c_str());
    }
}

std::wstring wide(const QString &s)
{
    return s.toStdWString();
}

bool write(const QString &path, const QByteArray &bytes)
{
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == DWORD(bytes.size());
}

} // namespace

int main()
{
    // Plain line ends, so the last line reads exactly "N passed, N failed".
    _setmode(_fileno(stdout), _O_BINARY);
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    // A folder name no code page holds whole, as an operator's folder may be named.
    const QString dir = QString::fromWCharArray(temp, int(length)) +
                        QString::fromUtf8("novantara-immagini-àèìòù-数字-Ελλάδα");
    const QString nested = dir + QStringLiteral("\\cartella");
    if (!CreateDirectoryW(wide(dir).c_str(), nullptr) ||
        !CreateDirectoryW(wide(nested).c_str(), nullptr)) {
        std::printf("FAIL setup: cannot make %s\n0 passed, 1 failed\n", dir.toUtf8().constData());
        return 1;
    }

    // Bytes a text-mode read would change: CR LF pairs, Ctrl-Z, NUL.
    const QByteArray binary("\xFF\xD8\xFF\r\n\x1A\x00\r\x0A\xFF\xD9", 11);
    const QString jpeg = dir + QStringLiteral("\\zero.jpg");
    const QString full = dir + QStringLiteral("\\uno.jpg");
    const QString over = dir + QStringLiteral("\\due.jpg");
    const QString empty = dir + QStringLiteral("\\tre.jpg");
    const bool made = write(jpeg, binary) && write(full, QByteArray(kMax, 'x')) &&
                      write(over, QByteArray(kMax + 1, 'x')) && write(empty, {});
    if (!made) {
        std::printf("FAIL setup: cannot write the files\n0 passed, 1 failed\n");
        return 1;
    }

    check("binary-in-a-non-ascii-folder", jpeg, Failure::None, binary);
    check("forward-slashes", QString(jpeg).replace(QLatin1Char('\\'), QLatin1Char('/')),
          Failure::None, binary);
    check("at-the-bound", full, Failure::None, QByteArray(kMax, 'x'));
    check("one-byte-over", over, Failure::TooLarge);
    check("empty", empty, Failure::None, {});
    check("missing", dir + QStringLiteral("\\quattro.jpg"), Failure::NotFound);
    check("missing-folder", dir + QStringLiteral("\\nessuna\\zero.jpg"), Failure::NotFound);
    check("folder", nested, Failure::Directory);
    check("device", QStringLiteral("NUL"), Failure::NotRegular);

    // Being written by someone else does not keep the picture from the draw.
    const HANDLE writer =
        CreateFileW(wide(jpeg).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    check("open-for-writing-elsewhere", jpeg, Failure::None, binary);
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);

    // A pipe waiting for a client: opened, it would connect; the read must refuse it at once.
    const QString pipeName = QStringLiteral("\\\\.\\pipe\\novantara-picturefile-test");
    const HANDLE pipe = CreateNamedPipeW(wide(pipeName).c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        ++failed;
        std::printf("FAIL pipe: cannot make the pipe\n");
    } else {
        check("pipe", pipeName, Failure::NotRegular);
        CloseHandle(pipe);
    }

    // Which version of a file is there: the read's own, the same until the file changes, and
    // none for what is no file on disk.
    {
        picturefile::Identity read;
        QByteArray got;
        const bool readOk = picturefile::read(jpeg, kMax, &got, &read) == Failure::None;
        const picturefile::Identity now = picturefile::identify(jpeg);
        const bool same = readOk && read == now && now.size == binary.size() && now.changed != 0;
        const bool rewritten = write(jpeg, binary + binary) && picturefile::identify(jpeg) != now;
        const bool none = picturefile::identify(nested).size < 0 &&
                          picturefile::identify(QStringLiteral("NUL")).size < 0 &&
                          picturefile::identify(dir + QStringLiteral("\\quattro.jpg")).size < 0;
        for (const auto &[name, ok] : {std::pair{"identity-of-the-read", same},
                                       std::pair{"identity-after-a-rewrite", rewritten},
                                       std::pair{"no-identity-without-a-file", none}}) {
            ok ? ++passed : ++failed;
            std::printf("%s %s\n", ok ? "PASS" : "FAIL", name);
        }
    }

    for (const QString &f : {jpeg, full, over, empty})
        DeleteFileW(wide(f).c_str());
    RemoveDirectoryW(wide(nested).c_str());
    RemoveDirectoryW(wide(dir).c_str());
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
