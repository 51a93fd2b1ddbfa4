/*
 * Produces repeatable pseudo-random numbers from four 32-bit state words. Seed stretches one
 * 64-bit value over them, Next steps them, and the other draws are built on Next. The static
 * Random functions pass each call to the current World's generator, so their results depend on the
 * order of draws in that world.
 */
#include "platform/core/random.h"

#include "platform/core/world.h"

#include <cmath>

namespace engine {
namespace {

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

RandomGenerator& Current() {
    return World::Current().EnsureSystem<RandomGenerator>();
}

} // namespace

void RandomGenerator::Seed(uint64_t seed) {
    m_seed = seed;
    const uint64_t a = SplitMix(seed);
    const uint64_t b = SplitMix(seed);
    m_state[0] = uint32_t(a);
    m_state[1] = uint32_t(a >> 32);
    m_state[2] = uint32_t(b);
    m_state[3] = uint32_t(b >> 32) | 1u; // never the all-zero state
}

uint32_t RandomGenerator::Next() {
    const uint32_t result = Rotl(m_state[1] * 5u, 7) * 9u;
    const uint32_t t = m_state[1] << 9;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 11);
    return result;
}

int RandomGenerator::Range(int a, int b) {
    // An empty span uses no draw, so the sequence does not advance.
    if (b <= a) {
        return a;
    }
    // Widened first because b - a can overflow int. From 2 to 6 the span is 4, and a draw of
    // 0x80000000 adds 2, giving 4; b itself is left out.
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    // Multiply-shift keeps the draw unbiased enough for game spans and costs one draw.
    return int(int64_t(a) + int64_t((uint64_t(Next()) * span) >> 32));
}

float RandomGenerator::Value() {
    // Keeps the top 24 bits, which a float holds exactly; the largest, 16777215, gives 1.0, so
    // both ends can occur.
    return float(Next() >> 8) * (1.0f / 16777215.0f);
}

float RandomGenerator::Range(float a, float b) {
    return a + (b - a) * Value();
}

Vec2 RandomGenerator::InsideUnitCircle() {
    const float angle = Value() * 6.28318530718f;
    // The square root spreads points evenly by area: a value of 0.25 gives radius 0.5, whose
    // circle covers a quarter of the disc.
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

void Random::Seed(uint64_t seed) {
    Current().Seed(seed);
}
int Random::Range(int a, int b) {
    return Current().Range(a, b);
}
float Random::Range(float a, float b) {
    return Current().Range(a, b);
}
float Random::Value() {
    return Current().Value();
}
Vec2 Random::InsideUnitCircle() {
    return Current().InsideUnitCircle();
}

} // namespace engine
