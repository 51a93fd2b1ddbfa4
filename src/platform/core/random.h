#pragma once

#include "platform/core/frame.h"
#include "platform/core/math.h"

#include <cstdint>

namespace engine {

/// One world's game random generator (xoshiro128**), a system every world has. Seeded from the command line
/// in `arena-sim` and by tests, so a seed always gives the same match; a world that is never seeded starts
/// from the same fixed state. Draws are platform-independent.
class RandomGenerator : public System {
public:
    void Seed(uint64_t seed);
    /// The last seed given (0 before any): what side streams, such as the effects', derive theirs from
    /// without drawing from this one.
    uint64_t seed() const { return m_seed; }

    /// Integer in [a, b): the upper bound is excluded. Returns a when b <= a.
    int Range(int a, int b);

    /// Float in [a, b]: both ends included.
    float Range(float a, float b);

    /// Float in [0, 1].
    float Value();

    /// Point uniformly distributed inside the unit disc.
    Vec2 InsideUnitCircle();

private:
    uint32_t Next();

    uint64_t m_seed = 0;
    uint32_t m_state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
};

/// The current world's random generator, as the game code reads it.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int a, int b);
    static float Range(float a, float b);
    static float Value();
    static Vec2 InsideUnitCircle();
};

} // namespace engine
