#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace engine {

/// The process-wide game random generator (xoshiro128**). Seeded from the command line in `arena-sim` and
/// by tests, so a seed always gives the same match. Draws are platform-independent.
class Random {
public:
    static void Seed(uint64_t seed);

    /// Integer in [a, b): the upper bound is excluded. Returns a when b <= a.
    static int Range(int a, int b);

    /// Float in [a, b]: both ends included.
    static float Range(float a, float b);

    /// Float in [0, 1].
    static float Value();

    /// Point uniformly distributed inside the unit disc.
    static Vec2 InsideUnitCircle();

private:
    static uint32_t Next();
};

} // namespace engine
