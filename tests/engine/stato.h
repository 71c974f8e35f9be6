/*
 * Copies what a game reports through its getters into plain values, so a test can snapshot it, act
 * on the game and compare the two. A mismatch can then be printed as text.
 */
#pragma once

#include "engine/partita.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace novantara::engine::prova {

// The whole state of a game, so one comparison sees every change.
struct Stato
{
    int numero = 0;
    std::array<int, Partita::kNumeri + 1> usciti{};
    int totale = 0;
    std::array<std::int16_t, Partita::kNumeri + 1> sequenza{};

    explicit Stato(const Partita &p) : numero(p.numero()), totale(p.totale())
    {
        // Slot 0 is copied too, so a stray write there also breaks equality.
        for (int i = 0; i <= Partita::kNumeri; ++i) {
            usciti[static_cast<std::size_t>(i)] = p.usciti(i);
            sequenza[static_cast<std::size_t>(i)] = p.sequenza(i);
        }
    }
    // All zeros, the value a game with nothing drawn is compared with.
    Stato() = default;

    bool operator==(const Stato &) const = default;

    // Readable form for failure messages: only the slots that are not 0.
    std::string descrivi() const
    {
        // A game whose only draw is 37 reads "numero 37, totale 1, usciti { 37:37 }, sequenza {
        // 1:37 }".
        std::string testo = "numero " + std::to_string(numero) + ", totale " +
                            std::to_string(totale) + ", usciti {";
        for (std::size_t i = 0; i < usciti.size(); ++i) {
            if (usciti[i] != 0) {
                testo += ' ' + std::to_string(i) + ':' + std::to_string(usciti[i]);
            }
        }
        testo += " }, sequenza {";
        for (std::size_t i = 0; i < sequenza.size(); ++i) {
            if (sequenza[i] != 0) {
                testo += ' ' + std::to_string(i) + ':' + std::to_string(sequenza[i]);
            }
        }
        return testo + " }";
    }
};

} // namespace novantara::engine::prova
