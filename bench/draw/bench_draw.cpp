// Times the draw command's handler, from the click to the last widget update (windows hidden,
// so nothing is painted), against the bare cost of reading and decoding the same two JPEG
// files in the same run; and the new-game command on a full game.
//
// Run from the program's folder (it reads immagini/): QT_QPA_PLATFORM=offscreen bench_draw

#include "forms/look.h"
#include "screens/board/form2.h"
#include "screens/draw/digitpictures.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/scripted.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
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
    return 0;
}
