#pragma once

#include <cstdint>

namespace novantara::engine {

// Where a game takes its randomness from: raw 64-bit values, each as likely as any other. The
// secure generator is the one the program uses; a test hands a game a few scripted values.
class Sorgente
{
public:
    virtual ~Sorgente() = default;

    // The next raw value.
    virtual std::uint64_t prossimo() = 0;

    // One value of prossimo() as u in [0, 1) with 53-bit resolution.
    double uniforme() { return static_cast<double>(prossimo() >> 11) * 0x1.0p-53; }
};

} // namespace novantara::engine
