// Times the draw command's handler, from the click to the last widget update (windows hidden,
// so nothing is painted), against the bare cost of reading and decoding the same two JPEG
// files in the same run; the new-game command on a full game; and the same draw with a
// hostile or costly file in place of a digit picture, one row per kind of file: those marked
// "shown" are the dearest files the reader still shows, each at a bound of its decoder; the 2x
// rows load as a draw on a screen of ratio 2 does, picture and variant. Each row gives the
// first draw, which decodes (the median over copies of the file), and the median of the later
// ones, which find the file unchanged; every file is made a few seconds before, so that its
// change time is settled.
//
// Run from the program's folder (it reads immagini/): QT_QPA_PLATFORM=offscreen bench_draw

#include "forms/look.h"
#include "forms/picturebox.h"
#include "screens/board/form2.h"
#include "screens/draw/digitpictures.h"
#include "screens/draw/form1.h"
#include "screens/draw/jpegdecoder.h"
#include "screens/draw/picturefile.h"
#include "screens/sequence/form3.h"
#include "support/hostilejpeg.h"
#include "support/scripted.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>

using novantara::DigitPictures;
using novantara::testing::ScriptedGeneratore;

namespace {

constexpr int kRounds = 30;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QImage bareDecode(int digit)
{
    QFile file(DigitPictures::relativePath(digit));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImage image;
    image.loadFromData(file.readAll(), "JPEG");
    return image;
}

int warnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtWarningMsg)
        ++warnings;
}

// The tallest picture `make` draws (up to `tallest` rows) whose file stays within `bytes`.
QByteArray largestWithin(qint64 bytes, const std::function<QByteArray(int rows)> &make,
                         int tallest = 8192)
{
    int low = 8, high = tallest;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (make(mid).size() <= bytes)
            low = mid;
        else
            high = mid - 1;
    }
    return make(low);
}

// The densest grain for which a `width` x `height` photo stays within `bytes`.
double largestGrain(qint64 bytes, int width, int height)
{
    double low = 0, high = 1;
    for (int i = 0; i < 12; ++i) {
        const double mid = (low + high) / 2;
        (novantara::testing::photo(width, height, mid).size() <= bytes ? low : high) = mid;
    }
    return low;
}

struct Hostile
{
    const char *name;
    std::function<bool(const QString &path)> make; // puts the file at `path`
    QByteArray variant = {};                       // uno@2x.jpg, read on a screen of ratio 2
};

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A draw of 11, two loads of uno.jpg, with the file replaced by each hostile kind in a copy
// of immagini/ taken as the working folder. Nothing beside the bench program stands in, so
// each refused load ends in the drawn digit, as on an install missing both copies.
void hostileRows(novantara::Form1 &form, ScriptedGeneratore *generator, double normal)
{
    const QByteArray good = [] {
        QFile file(DigitPictures::relativePath(7));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    using novantara::testing::bytes;
    using novantara::testing::claimingSize;
    using novantara::testing::manyScans;
    using novantara::testing::padded;
    using novantara::testing::photo;
    using novantara::testing::progressive;
    using novantara::testing::refinements;
    using novantara::testing::restartEveryMcu;
    using novantara::testing::stamped;
    using novantara::testing::withFrameMarker;
    using novantara::testing::withOrientation;
    namespace limits = novantara::jpegdecoder;
    const auto put = [](QByteArray data) {
        return [data = std::move(data)](const QString &p) { return writeFile(p, data); };
    };
    // A phone photo turned sideways: the part shown is at the bottom of the stored frame, so
    // every row down to it is read.
    const QByteArray turnedAtBound = withOrientation(
        largestWithin(limits::kMaxSequentialBytes, [](int h) { return photo(2000, h & ~1, 1.0); }),
        6);
    const QSize turnedSize = QImage::fromData(turnedAtBound).size();
    const QByteArray pictureOfVariant = withOrientation(
        photo(1000, turnedSize.height() / 2,
              largestGrain(DigitPictures::kMaxVariantOf, 1000, turnedSize.height() / 2)),
        6);
    const QByteArray emptyComment = bytes({char(0xFF), char(0xFE), 0, 2});
    const qsizetype full = DigitPictures::kMaxBytes;
    // The largest square of 17 scans that a count of blocks alone, one a scan, let through.
    const QByteArray refined = refinements(2432);
    const QByteArray refinedAtBound = refinements(1072);
    const QByteArray restarts = withOrientation(restartEveryMcu(8192), 3);
    const std::vector<Hostile> kinds = {
        {"8192^2 CMYK, a restart every MCU, EXIF 3 (3 MB)", put(restarts)},
        {"2432^2 progressive, 15 refinement scans", put(refined)},
        {"2x: 1072^2 refinements, the 8192^2 file its variant", put(refinedAtBound),
         stamped(restarts, refinedAtBound)},
        {"4096^2 CMYK, a restart every MCU, EXIF 3 (shown)",
         put(withOrientation(restartEveryMcu(4096), 3))},
        {"1072^2 progressive, 15 refinement scans (shown)", put(refinedAtBound)},
        {"missing only its end marker (shown)", put(good.left(good.size() - 2))},
        {"linked to /proc/kallsyms",
         [](const QString &p) { return QFile::link(QStringLiteral("/proc/kallsyms"), p); }},
        {"SOF3 lossless", put(withFrameMarker(good, 0xC3))},
        {"SOF5 hierarchical", put(withFrameMarker(good, 0xC5))},
        {"two components", put(novantara::testing::encode(165, 251, {}, JCS_UNKNOWN, 2))},
        {"header claims 65535 x 65535", put(claimingSize(good, 65535, 65535))},
        {"FIFO with no writer",
         [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; }},
        {"character device (/dev/zero)",
         [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"directory", [](const QString &p) { return QDir().mkpath(p); }},
        {"too large (16 MiB + 1)",
         [&good](const QString &p) {
             QFile file(p);
             return writeFile(p, good) && file.resize(DigitPictures::kMaxBytes + 1);
         }},
        {"truncated, end marker appended", put(good.left(good.size() / 2) + "\xFF\xD9")},
        {"header claims 4096 x 4096", put(claimingSize(good, 4096, 4096))},
        {"header claims 8193 x 8193", put(claimingSize(good, 8193, 8193))},
        {"4096 x 4096 progressive, 5000 scans", put(manyScans(4096, 4096, 5000))},
        {"1024 x 1024 progressive, 5000 scans", put(manyScans(1024, 1024, 5000))},
        {"1024 x 1024 progressive, 32 scans (shown)",
         put(manyScans(1024, 1024, limits::kMaxScans))},
        {"8192 x 8192 progressive (every coefficient kept)", put(progressive(8192, 8192, true))},
        {"progressive 1000 x 1000 photo, dense", put(photo(1000, 1000, 1.0, true))},
        {"progressive photo at the byte bound (shown)",
         put(largestWithin(limits::kMaxProgressiveBytes,
                           [](int h) { return photo(1000, h, 0.35, true); }))},
        {"8192 x 600 photo of 5.5 MiB (shown)", put(photo(8192, 600, 1.0))},
        {"8192 x 8192 photo of 16 MiB, upright (shown)",
         put(largestWithin(
             DigitPictures::kMaxBytes, [](int h) { return photo(8192, h, 0.16); }, 8192))},
        {"16 MiB photo turned (EXIF 6): all of it read",
         put(withOrientation(
             largestWithin(DigitPictures::kMaxBytes, [](int h) { return photo(4000, h, 1.0); }),
             6))},
        {"photo turned (EXIF 6) at the read bound (shown)", put(turnedAtBound)},
        {"16 MiB of empty comments in the header", put(padded(good, 0xDB, emptyComment, full))},
        {"16 MiB of parameterless markers in the header",
         put(padded(good, 0xDB, bytes({char(0xFF), char(0x01)}), full))},
        {"16 MiB of stray bytes before a table", put(padded(good, 0xDB, "*", full))},
        {"16 MiB of empty comments before the end", put(padded(good, 0xD9, emptyComment, full))},
        {"16 MiB of stray bytes before the end", put(padded(good, 0xD9, "*", full))},
        {"progressive, 16 MiB of empty comments between scans",
         put(padded(progressive(165, 251), 0xDA, emptyComment, full, true))},
        {"2x: variant at the read bound, its picture 256 KiB", put(pictureOfVariant),
         stamped(turnedAtBound, pictureOfVariant)},
        {"2x: the same variant, made from another picture", put(pictureOfVariant), turnedAtBound},
    };

    auto *estrai = form.control<QPushButton>("Command1");
    auto *nuova = form.control<QPushButton>("Command4");
    const QSize box = form.control<novantara::forms::PictureBox>("Picture1")->contentsRect().size();
    const QString home = QDir::currentPath();
    std::printf(
        "\nhostile uno.jpg, a draw of 11 (two loads), the median first draw of 5 copies and "
        "of %d later ones:\n",
        kRounds - 1);
    // Every folder first: the files' change times then settle together. A first showing is
    // timed on several copies of the file, each new to the form.
    constexpr int kCopies = 5;
    std::vector<std::vector<std::unique_ptr<QTemporaryDir>>> works(kinds.size());
    std::vector<bool> made(kinds.size(), true);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        for (int copy = 0; copy < kCopies; ++copy) {
            auto &work = works[i].emplace_back(std::make_unique<QTemporaryDir>());
            QDir().mkpath(work->filePath(QStringLiteral("immagini")));
            for (int digit = 0; digit <= 9; ++digit)
                QFile::copy(DigitPictures::relativePath(digit),
                            work->filePath(DigitPictures::relativePath(digit)));
            const QString uno = work->filePath(DigitPictures::relativePath(1));
            QFile::remove(uno);
            const QString variant = work->filePath(DigitPictures::relativePath(1, 2));
            QFile::remove(variant);
            made[i] = made[i] && kinds[i].make(uno) &&
                      (kinds[i].variant.isEmpty() || writeFile(variant, kinds[i].variant));
        }
    }
    QThread::msleep(unsigned(novantara::picturefile::kSettledAfter / 1'000'000 + 100));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Hostile &kind = kinds[i];
        if (!made[i]) {
            std::printf("  %-52s could not be made\n", kind.name);
            continue;
        }
        std::vector<double> firsts, later;
        bool shownAt2x = false;
        warnings = 0;
        int draws = 0;
        const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
        for (int copy = 0; copy < kCopies; ++copy) {
            const QTemporaryDir &work = *works[i][copy];
            QDir::setCurrent(work.path());
            QElapsedTimer timer;
            // The hidden form's screen has a ratio of 1; a 2x row loads as a draw there would.
            const novantara::DigitPictures pictures(box, work.path());
            for (int round = 0; round < (copy == 0 ? kRounds : 1); ++round, ++draws) {
                nuova->click();
                generator->push(11);
                timer.start();
                if (kind.variant.isEmpty()) {
                    estrai->click();
                } else {
                    const QImage tens = pictures.load(1, 2);
                    const QImage units = pictures.load(1, 2);
                    shownAt2x = tens.devicePixelRatio() == 2 && units.devicePixelRatio() == 2;
                }
                (round == 0 ? firsts : later).push_back(timer.nsecsElapsed() / 1e3);
            }
        }
        qInstallMessageHandler(previous);
        QDir::setCurrent(home);
        const QString uno = works[i][0]->filePath(DigitPictures::relativePath(1));
        std::printf("  %-52s %6.2f MiB  first %9.1f us, later %8.1f us (%5.2f x a normal "
                    "draw), %.0f warnings per draw\n",
                    kind.name, double(QFileInfo(uno).size()) / (1024 * 1024), median(firsts),
                    median(later), median(later) / normal, double(warnings) / draws);
        if (!kind.variant.isEmpty())
            std::printf("  %-52s %6.2f MiB  the variant %s\n", "",
                        double(kind.variant.size()) / (1024 * 1024),
                        shownAt2x ? "shown" : "not shown");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    novantara::forms::applyLook(app);
    if (bareDecode(0).isNull()) {
        std::fprintf(stderr,
                     "bench_draw: immagini/zero.jpg not readable; run from the program's folder\n");
        return 1;
    }

    auto *generator = new ScriptedGeneratore({});
    novantara::Form1 form(std::make_unique<novantara::engine::Partita>(
        std::unique_ptr<novantara::engine::Sorgente>(generator)));
    QElapsedTimer timer;
    timer.start();
    // The program builds these two at its first draw.
    novantara::Form2 board;
    novantara::Form3 sequence;
    const double firstUse = timer.nsecsElapsed() / 1e6;
    QObject::connect(&form, &novantara::Form1::boardCell, &board, &novantara::Form2::setCell);
    QObject::connect(&form, &novantara::Form1::sequenceCell, &sequence, &novantara::Form3::setCell);
    auto *estrai = form.control<QPushButton>("Command1");
    auto *nuova = form.control<QPushButton>("Command4");

    std::vector<double> handler, bare, newGame;
    volatile qsizetype sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Two-digit numbers first, so every timed draw loads two pictures; the rest fill the game.
        for (int n = 10; n <= 90; ++n)
            generator->push(n);
        for (int n = 1; n <= 9; ++n)
            generator->push(n);
        for (int n = 10; n <= 90; ++n) {
            timer.start();
            estrai->click();
            handler.push_back(timer.nsecsElapsed() / 1e3);

            timer.start();
            const QImage tens = bareDecode(n / 10);
            const QImage units = bareDecode(n % 10);
            bare.push_back(timer.nsecsElapsed() / 1e3);
            sink = sink + tens.sizeInBytes() + units.sizeInBytes();
        }
        for (int n = 1; n <= 9; ++n)
            estrai->click();
        timer.start();
        nuova->click();
        newGame.push_back(timer.nsecsElapsed() / 1e3);
    }

    const double h = median(handler);
    const double b = median(bare);
    std::printf("draw handler (Command1_Click, two pictures): median %.1f us over %zu draws\n", h,
                handler.size());
    std::printf("bare read + decode of the same two JPEGs:    median %.1f us\n", b);
    std::printf("ratio handler / bare: %.3f (aim <= 1.25)\n", h / b);
    std::printf("new game on a full game (Command4_Click):     median %.1f us over %zu games\n",
                median(newGame), newGame.size());
    std::printf("board and sequence screens built (once, at the first draw): %.1f ms\n", firstUse);
    hostileRows(form, generator, h);
    return 0;
}
