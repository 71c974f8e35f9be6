#pragma once

// The generator the tests and benchmarks share: it yields the values a test chooses, so a test
// can make the draw it needs.

#include "engine/sorgente.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

namespace novantara::testing {

// The raw value whose u falls in the middle of the slice of [0, 1) that gives candidate n.
constexpr std::uint64_t rawValueFor(int n)
{
    const std::uint64_t mantissa = ((2 * static_cast<std::uint64_t>(n) - 1) << 52) / 90;
    return mantissa << 11;
}

// Plays back a script of values, then a fixed pseudo-random stream (splitmix64), so a game
// left to itself still plays to the end, retries included, the same way on every run.
class ScriptedGeneratore final : public engine::Sorgente
{
public:
    // Yields the given candidates in turn.
    ScriptedGeneratore(std::initializer_list<int> candidates = {})
    {
        for (const int n : candidates)
            push(n);
    }

    static std::unique_ptr<ScriptedGeneratore> fromCandidates(std::initializer_list<int> candidates)
    {
        return std::make_unique<ScriptedGeneratore>(candidates);
    }

    // Yields the given raw values in turn.
    static std::unique_ptr<ScriptedGeneratore> fromRaw(const std::vector<std::uint64_t> &values)
    {
        auto generatore = std::make_unique<ScriptedGeneratore>();
        generatore->script_.assign(values.begin(), values.end());
        return generatore;
    }

    // No script: the fixed stream from its own starting point, one game per seed.
    static std::unique_ptr<ScriptedGeneratore> seeded(std::uint64_t seed)
    {
        auto generatore = std::make_unique<ScriptedGeneratore>();
        generatore->state_ = seed;
        return generatore;
    }

    void push(int candidate) { script_.push_back(rawValueFor(candidate)); }

    std::uint64_t prossimo() override
    {
        if (!script_.empty()) {
            const std::uint64_t next = script_.front();
            script_.pop_front();
            return next;
        }
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

private:
    std::deque<std::uint64_t> script_;
    std::uint64_t state_ = 0;
};

} // namespace novantara::testing
