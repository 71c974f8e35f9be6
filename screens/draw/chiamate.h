#pragma once

// What a screen reader is given to say at each press of the draw button.
//
// A screen reader first says the key that was pressed, and a quick second press may cut the
// call before it short (Orca 43 says each call over the one before, Orca 48 stops at a key). Each
// call therefore names again every number of the call before that a listener may not have heard
// yet, worked out from how far a slow voice could have got into it by now: two quick presses, or a
// burst, are heard as one call that names every number drawn ("Estratti il 24, il 71 e il 5, totale
// 11"), and no number goes unheard. The same holds for the start of a new game and the end of one.
// Only the clock is read, at each press; nothing waits on it.

#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace novantara {

class Chiamate
{
public:
    using Clock = std::chrono::steady_clock;

    explicit Chiamate(std::function<Clock::time_point()> clock = &Clock::now);

    // The call for a number drawn, the total after it; fine: the game is complete with it.
    QString estratto(int numero, int totale, bool fine);
    // A press once all ninety are out.
    QString tuttiUsciti();
    QString nuovaPartita();
    // What a call says after its numbers: ", totale 12" for n = 12, and ": tutti i numeri sono
    // usciti" where fine.
    static QString totale(int n, bool fine);

    // Characters a second of the slow voice the calls are timed against; a screen reader's
    // own voice says more. And the time its echo of the pressed key takes before a call.
    static constexpr double kCharactersPerSecond = 10;
    static constexpr Clock::duration kKeyEcho = std::chrono::milliseconds(600);

private:
    // A part of the last call a listener must hear: a number, the start of a new game, or the
    // end of the game; heard once the voice has got past its last character.
    enum class Kind { Numero, NuovaPartita, Fine };
    struct Part
    {
        Kind kind;
        int numero = 0;
        qsizetype end = 0;
    };

    // The parts of the last call a slow voice may not have said by now.
    std::vector<Part> unheard(Clock::time_point now) const;
    QString said(Clock::time_point now, QString text, std::vector<Part> parts);
    // A call naming these numbers, after the start of a new game where nuova.
    QString chiama(Clock::time_point now, const std::vector<int> &numeri, bool nuova, int totale,
                   bool fine);

    std::function<Clock::time_point()> clock_;
    Clock::time_point at_{};
    std::vector<Part> parts_;
};

} // namespace novantara
