// Times the draw command's handler, from the click to the last widget update (windows hidden,
// so nothing is painted), against the bare cost of reading and decoding the same two JPEG
// files in the same run; the new-game command on a full game; and the same draw with a
// hostile file in place of a digit picture, one row per kind of file.
//
// Run from the program's folder (it reads immagini/): QT_QPA_PLATFORM=offscreen bench_draw

#include "forms/look.h"
#include "screens/board/form2.h"
#include "screens/draw/digitpictures.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/hostilejpeg.h"
#include "support/scripted.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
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

struct Hostile
{
    const char *name;
    std::function<bool(const QString &path)> make; // puts the file at `path`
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
    using novantara::testing::claimingSize;
    using novantara::testing::manyScans;
    const std::vector<Hostile> kinds = {
        {"FIFO with no writer",
         [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; }},
        {"character device (/dev/zero)",
         [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"directory", [](const QString &p) { return QDir().mkpath(p); }},
        {"too large (1 MiB + 1)",
         [&good](const QString &p) {
             QFile file(p);
             return writeFile(p, good) && file.resize(DigitPictures::kMaxBytes + 1);
         }},
        {"truncated, end marker appended",
         [&good](const QString &p) {
             return writeFile(p, good.left(good.size() / 2) + "\xFF\xD9");
         }},
        {"header claims 4096 x 4096",
         [&good](const QString &p) { return writeFile(p, claimingSize(good, 4096, 4096)); }},
        {"4096 x 4096 progressive, 5000 scans",
         [](const QString &p) { return writeFile(p, manyScans(4096, 4096, 5000)); }},
        {"1024 x 1024 progressive, 5000 scans",
         [](const QString &p) { return writeFile(p, manyScans(1024, 1024, 5000)); }},
        {"1024 x 1024 progressive, 32 scans (shown)",
         [](const QString &p) {
             return writeFile(p, manyScans(1024, 1024, DigitPictures::kMaxScans));
         }},
    };

    auto *estrai = form.control<QPushButton>("Command1");
    auto *nuova = form.control<QPushButton>("Command4");
    const QString home = QDir::currentPath();
    std::printf("\nhostile uno.jpg, a draw of 11 (two loads), median over %d draws:\n", kRounds);
    for (const Hostile &kind : kinds) {
        QTemporaryDir work;
        QDir().mkpath(work.filePath(QStringLiteral("immagini")));
        for (int digit = 0; digit <= 9; ++digit)
            QFile::copy(DigitPictures::relativePath(digit),
                        work.filePath(DigitPictures::relativePath(digit)));
        const QString uno = work.filePath(DigitPictures::relativePath(1));
        QFile::remove(uno);
        if (!kind.make(uno)) {
            std::printf("  %-44s could not be made\n", kind.name);
            continue;
        }
        QDir::setCurrent(work.path());
        std::vector<double> times;
        warnings = 0;
        const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
        QElapsedTimer timer;
        for (int round = 0; round < kRounds; ++round) {
            nuova->click();
            generator->push(11);
            timer.start();
            estrai->click();
            times.push_back(timer.nsecsElapsed() / 1e3);
        }
        qInstallMessageHandler(previous);
        QDir::setCurrent(home);
        const double t = median(times);
        std::printf("  %-44s median %9.1f us, %.2f x a normal draw, %.0f warnings per draw\n",
                    kind.name, t, t / normal, double(warnings) / kRounds);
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
