#pragma once

// A generator that yields chosen candidates, so a test can make the draw it needs.

#include "engine/generatore.h"

#include <cstdint>
#include <deque>
#include <initializer_list>

namespace novantara::testing {

// The raw value whose u falls in the middle of the slice of [0, 1) that gives candidate n.
constexpr std::uint64_t rawValueFor(int n)
{
    const std::uint64_t mantissa = ((2 * static_cast<std::uint64_t>(n) - 1) << 52) / 90;
    return mantissa << 11;
}

class ScriptedGeneratore : public engine::Generatore
{
public:
    ScriptedGeneratore(std::initializer_list<int> candidates) : candidates_(candidates) {}

    void push(int candidate) { candidates_.push_back(candidate); }

    std::uint64_t prossimo() override
    {
        if (candidates_.empty())
            return engine::Generatore::prossimo();
        const int next = candidates_.front();
        candidates_.pop_front();
        return rawValueFor(next);
    }

private:
    std::deque<int> candidates_;
};

} // namespace novantara::testing
