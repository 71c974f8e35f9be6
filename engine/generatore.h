#pragma once

#include "engine/sorgente.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace novantara::engine {

// Cryptographically secure source of the draws: a ChaCha20 stream under a key that absorbs a
// clock reading before every value. The clock is hashed together with the current key, so a
// reseed never restarts the stream from a function of the clock alone and two values taken
// within one clock tick still differ.
class Generatore : public Sorgente
{
public:
    static constexpr std::size_t kLunghezzaChiave = 32;
    using Chiave = std::array<unsigned char, kLunghezzaChiave>;
    using Orologio = std::function<std::uint64_t()>;

    // Random key from the operating system, system clock.
    Generatore();
    // Random key, given clock.
    explicit Generatore(Orologio orologio);
    // Fixed key and clock, for repeatable runs.
    Generatore(const Chiave &chiave, Orologio orologio);
    ~Generatore() override;

    Generatore(const Generatore &) = delete;
    Generatore &operator=(const Generatore &) = delete;

    // Folds one clock reading into the key, then yields the next 64-bit value.
    std::uint64_t prossimo() override;

    // Nanoseconds of the system clock.
    static std::uint64_t orologioDiSistema();

private:
    Chiave chiave_{};
    std::uint64_t contatore_ = 0;
    Orologio orologio_;
};

} // namespace novantara::engine
