#pragma once

// A generator that yields chosen candidates, so a test can make the draw it needs.

#include "engine/generatore.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>

namespace novantara::testing {

class ScriptedGeneratore : public engine::Generatore
{
public:
    ScriptedGeneratore(std::initializer_list<int> candidates) : candidates_(candidates) {}

    void push(int candidate) { candidates_.push_back(candidate); }

    // The raw value whose u lands in the middle of the candidate's interval.
    static std::uint64_t valueFor(int candidate)
    {
        const double u = (candidate - 0.5) / 90.0;
        return static_cast<std::uint64_t>(std::ldexp(u, 53)) << 11;
    }

    std::uint64_t prossimo() override
    {
        if (candidates_.empty())
            return engine::Generatore::prossimo();
        const int next = candidates_.front();
        candidates_.pop_front();
        return valueFor(next);
    }

private:
    std::deque<int> candidates_;
};

} // namespace novantara::testing
