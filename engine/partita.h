#pragma once

#include "engine/sorgente.h"

#include <array>
#include <cstdint>
#include <memory>

namespace novantara::engine {

// The state of one game of tombola and the operations that change it. All of it is zero at
// construction, the same state a new game produces.
class Partita
{
public:
    static constexpr int kNumeri = 90;

    // Draws with the secure generator on the system clock.
    Partita();
    // Draws from the given source; it must not be null.
    explicit Partita(std::unique_ptr<Sorgente> generatore);

    int numero() const { return numero_; }
    int usciti(int n) const { return usciti_[static_cast<std::size_t>(n)]; }
    int totale() const { return totale_; }
    std::int16_t sequenza(int k) const { return sequenza_[static_cast<std::size_t>(k)]; }
    bool piena() const { return totale_ == kNumeri; }
    // Candidates tried since construction, rejected ones included; a new game keeps counting.
    std::uint64_t tentativi() const { return tentativi_; }

    // Draws a number not yet out into numero, marks it and raises totale. Does nothing when
    // the game is full.
    void estrai();
    // Accepts the candidate in numero if it has not come out yet, marking it.
    bool controllo();
    // Records numero as the totale-th number of the game.
    void registraOrdine();
    // Empties the game; the generator goes on where it was.
    void nuovaPartita();

private:
    std::unique_ptr<Sorgente> generatore_;
    int numero_ = 0;
    std::array<int, kNumeri + 1> usciti_{};
    int totale_ = 0;
    std::array<std::int16_t, kNumeri + 1> sequenza_{};
    std::uint64_t tentativi_ = 0;
};

// What one press of the draw command does to the game: a number drawn, then recorded in the
// order. For the audit tool and the tests; the draw screen interleaves its read-outs.
void premiEstrai(Partita &partita);
// Presses it until the game is full.
void giocaPartita(Partita &partita);

} // namespace novantara::engine
