#pragma once

#include "engine/generatore.h"
#include "engine/partita.h"
#include "support/scripted.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Shared fixtures of the engine tests.
namespace novantara::engine::prova {

// A generator that plays back a script of raw values, then repeats its last one.
class Copione : public Generatore
{
public:
    explicit Copione(std::vector<std::uint64_t> valori)
        : Generatore(Chiave{}, [] { return std::uint64_t{0}; }), valori_(std::move(valori))
    {}

    std::uint64_t prossimo() override
    {
        ++chiamate_;
        const std::uint64_t valore = valori_.at(std::min(letti_, valori_.size() - 1));
        ++letti_;
        return valore;
    }

    std::size_t chiamate() const { return chiamate_; }

private:
    std::vector<std::uint64_t> valori_;
    std::size_t letti_ = 0;
    std::size_t chiamate_ = 0;
};

using testing::rawValueFor;

// The whole state of a game, so one comparison sees every change.
struct Stato
{
    int numero = 0;
    std::array<int, Partita::kNumeri + 1> usciti{};
    int totale = 0;
    std::array<std::int16_t, Partita::kNumeri + 1> sequenza{};

    explicit Stato(const Partita &p) : numero(p.numero()), totale(p.totale())
    {
        for (int i = 0; i <= Partita::kNumeri; ++i) {
            usciti[static_cast<std::size_t>(i)] = p.usciti(i);
            sequenza[static_cast<std::size_t>(i)] = p.sequenza(i);
        }
    }
    Stato() = default;

    bool operator==(const Stato &) const = default;

    // Readable form for failure messages: only the slots that are not 0.
    std::string descrivi() const
    {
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
