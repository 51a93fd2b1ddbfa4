#include "platform/core/random.h"

#include <cmath>

namespace engine {
namespace {

uint32_t g_state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

void Random::Seed(uint64_t seed) {
    const uint64_t a = SplitMix(seed);
    const uint64_t b = SplitMix(seed);
    g_state[0] = uint32_t(a);
    g_state[1] = uint32_t(a >> 32);
    g_state[2] = uint32_t(b);
    g_state[3] = uint32_t(b >> 32) | 1u; // never the all-zero state
}

uint32_t Random::Next() {
    const uint32_t result = Rotl(g_state[1] * 5u, 7) * 9u;
    const uint32_t t = g_state[1] << 9;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = Rotl(g_state[3], 11);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) {
        return a;
    }
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    // Multiply-shift keeps the draw unbiased enough for game spans and costs one draw.
    return int(int64_t(a) + int64_t((uint64_t(Next()) * span) >> 32));
}

float Random::Value() { return float(Next() >> 8) * (1.0f / 16777215.0f); }

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

Vec2 Random::InsideUnitCircle() {
    const float angle = Value() * 6.28318530718f;
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

} // namespace engine
