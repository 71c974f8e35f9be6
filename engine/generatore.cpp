/*
 * Produces 64-bit random values by hashing the current key with a clock reading into a new key,
 * then taking eight bytes of the ChaCha20 stream under it. Each prossimo() replaces the key and
 * raises the counter, so a value depends on the calls before it. Nothing here locks that state:
 * threads sharing one object must take turns.
 */
#include "engine/generatore.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace novantara::engine {

namespace {

static_assert(Generatore::kLunghezzaChiave == crypto_stream_chacha20_KEYBYTES);
// The hash writes its digest straight over the key, so the key length must also be a valid digest
// length.
static_assert(Generatore::kLunghezzaChiave >= crypto_generichash_BYTES_MIN &&
              Generatore::kLunghezzaChiave <= crypto_generichash_BYTES_MAX);
static_assert(crypto_stream_chacha20_NONCEBYTES == sizeof(std::uint64_t));

void avviaSodium()
{
    // sodium_init() is idempotent; the static makes the first call race-free as well.
    static const bool pronto = sodium_init() >= 0;
    if (!pronto) {
        throw std::runtime_error("libsodium non si inizializza");
    }
}

void scriviLE(std::uint64_t valore, unsigned char *destinazione)
{
    // Lowest byte first on any machine, so a fixed key and clock repeat the same values: 0x0102
    // becomes 02 01 and six zeros.
    for (std::size_t i = 0; i < sizeof valore; ++i) {
        destinazione[i] = static_cast<unsigned char>(valore >> (8 * i));
    }
}

std::uint64_t leggiLE(const unsigned char *origine)
{
    std::uint64_t valore = 0;
    for (std::size_t i = 0; i < sizeof valore; ++i) {
        valore |= std::uint64_t{origine[i]} << (8 * i);
    }
    return valore;
}

} // namespace

Generatore::Generatore() : Generatore(&Generatore::orologioDiSistema) {}

Generatore::Generatore(Orologio orologio) : orologio_(std::move(orologio))
{
    avviaSodium();
    randombytes_buf(chiave_.data(), chiave_.size());
}

Generatore::Generatore(const Chiave &chiave, Orologio orologio)
    : chiave_(chiave), orologio_(std::move(orologio))
{
    avviaSodium();
}

Generatore::~Generatore()
{
    sodium_memzero(chiave_.data(), chiave_.size());
}

std::uint64_t Generatore::prossimo()
{
    unsigned char ingresso[kLunghezzaChiave + sizeof(std::uint64_t)];
    // The hash reads this 40-byte copy, 32 of key and 8 of clock, because its output overwrites
    // chiave_.
    std::copy(chiave_.begin(), chiave_.end(), ingresso);
    scriviLE(orologio_(), ingresso + kLunghezzaChiave);
    crypto_generichash(chiave_.data(), chiave_.size(), ingresso, sizeof ingresso, nullptr, 0);
    // The copy still holds the replaced key, which with the clock reading would give the new one.
    sodium_memzero(ingresso, sizeof ingresso);

    // The key changes every time already; the counter as nonce keeps every block distinct even
    // if it did not.
    unsigned char nonce[crypto_stream_chacha20_NONCEBYTES];
    scriviLE(contatore_++, nonce);
    unsigned char uscita[sizeof(std::uint64_t)];
    crypto_stream_chacha20(uscita, sizeof uscita, nonce, chiave_.data());
    return leggiLE(uscita);
}

std::uint64_t Generatore::orologioDiSistema()
{
    const auto adesso = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(adesso).count());
}

} // namespace novantara::engine
