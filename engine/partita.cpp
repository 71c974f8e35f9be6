#include "engine/partita.h"

#include "engine/generatore.h"

#include <cassert>
#include <utility>

namespace novantara::engine {

Partita::Partita() : Partita(std::make_unique<Generatore>()) {}

Partita::Partita(std::unique_ptr<Sorgente> generatore) : generatore_(std::move(generatore))
{
    assert(generatore_);
}

void Partita::estrai()
{
    // With every number out no candidate can be accepted: without this the loop never ends.
    if (piena()) {
        return;
    }
    do {
        ++tentativi_;
        numero_ = static_cast<int>(generatore_->uniforme() * kNumeri) + 1;
    } while (!controllo());
}

bool Partita::controllo()
{
    // numero is 0 before the first draw of a game; accepting it would count a draw of nothing.
    if (numero_ < 1 || usciti_[static_cast<std::size_t>(numero_)] != 0) {
        return false;
    }
    usciti_[static_cast<std::size_t>(numero_)] = numero_;
    ++totale_;
    return true;
}

void Partita::registraOrdine()
{
    sequenza_[static_cast<std::size_t>(totale_)] = static_cast<std::int16_t>(numero_);
}

void Partita::nuovaPartita()
{
    numero_ = 0;
    totale_ = 0;
    for (std::size_t i = 1; i <= kNumeri; ++i) {
        usciti_[i] = 0;
        sequenza_[i] = 0;
    }
}

void premiEstrai(Partita &partita)
{
    partita.estrai();
    partita.registraOrdine();
}

void giocaPartita(Partita &partita)
{
    while (!partita.piena())
        premiEstrai(partita);
}

} // namespace novantara::engine
