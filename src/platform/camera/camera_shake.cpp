/*
 * Turns running shakes into one camera offset. Shake queues a checked copy of the parameters with
 * its own key, LateUpdate advances each by its chosen clock and drops the finished ones, and
 * Evaluate sums the rest into the position, rotation and UI offsets. Directions come from hashing
 * rather than a random generator, so the same seed and order of shakes repeat the same motion.
 */
#include "platform/camera/camera_shake.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Maps the low 24 bits, which a float holds exactly, to -1 for all clear up to 1 for all set.
float Signed(uint32_t bits) {
    return float(bits & 0xffffffU) / float(0xffffff) * 2.0f - 1.0f;
}

} // namespace

ShakeParams CameraShake::Checked(const ShakeParams& in, const std::string& owner) {
    ShakeParams p = in;
    auto fix = [&](auto& field, auto safe, const char* key) {
        Log::Line("CameraShake on \"" + owner + "\": " + key + " " + std::to_string(field) +
                  " is out of range; using " + std::to_string(safe));
        field = safe;
    };
    if (p.numberOfShakes < 1) {
        fix(p.numberOfShakes, 1, "numberOfShakes");
    }
    // Written as a negation so that NaN is replaced too.
    if (!(p.speed > 0.0f)) {
        fix(p.speed, 40.0f, "speed");
    }
    if (!(p.decay >= 0.0f && p.decay <= 1.0f)) {
        fix(p.decay, glm::clamp(std::isfinite(p.decay) ? p.decay : 0.0f, 0.0f, 1.0f), "decay");
    }
    return p;
}

void CameraShake::Shake(const ShakeParams& params) {
    // The running count goes into the key, so shakes with equal parameters still move differently.
    m_shakes.push_back({Checked(params, gameObject().name), Mix(seed * 0x9e3779b9U + ++m_started), 0.0f});
}

void CameraShake::CancelShake() {
    m_shakes.clear();
    // Clears the offsets at once instead of leaving the last ones until the next LateUpdate.
    Evaluate();
}

Vec3 CameraShake::Direction(uint32_t key, int cycle, int salt) const {
    // The direction holds for a whole cycle; the salt keeps position (0) and rotation (1) apart.
    const uint32_t base = Mix(key ^ Mix(uint32_t(cycle) * 3u + uint32_t(salt) * 0x51ed27u));
    return {Signed(Mix(base + 1)), Signed(Mix(base + 2)), Signed(Mix(base + 3))};
}

void CameraShake::LateUpdate() {
    for (Running& s : m_shakes) {
        const float dt = s.params.multiplyByTimeScale ? Time::deltaTime() : Time::unscaledDeltaTime();
        // Speed is in radians per second, so 40 gives about 6.4 cycles a second.
        s.cycles += dt * s.params.speed / (2.0f * std::numbers::pi_v<float>);
    }
    std::erase_if(m_shakes, [](const Running& s) { return s.cycles >= float(s.params.numberOfShakes); });
    Evaluate();
}

void CameraShake::Evaluate() {
    m_position = Vec3(0.0f);
    m_rotation = Vec3(0.0f);
    m_ui = Vec2(0.0f);
    m_pivot = 0.0f;
    for (const Running& s : m_shakes) {
        const int cycle = int(s.cycles);
        // The sine is zero at each whole cycle, which hides the change of direction there.
        const float swing = std::sin(2.0f * std::numbers::pi_v<float> * (s.cycles - float(cycle)));
        // With decay 0.5, 2.25 cycles in, the swing peaks at 1 and the envelope is about 0.21.
        const float envelope = std::pow(1.0f - s.params.decay, s.cycles) * swing;
        const Vec3 position = Direction(s.key, cycle, 0) * s.params.shakeAmount * envelope;
        m_position += position;
        m_rotation += Direction(s.key, cycle, 1) * s.params.rotationAmount * envelope;
        m_ui += Vec2(position) * s.params.uiShakeModifier;
        // Offsets add up, but the pivot can't be summed, so the farthest one serves all shakes.
        m_pivot = std::max(m_pivot, s.params.distance);
    }
}

Mat4 CameraShake::offsetMatrix() const {
    const Vec3 pivot = kForward * m_pivot;
    // Rotating between the two pivot shifts turns the view about a point ahead; that point itself
    // moves only by m_position.
    Mat4 m = glm::translate(Mat4(1.0f), m_position + pivot);
    m *= glm::mat4_cast(Euler(m_rotation));
    return glm::translate(m, -pivot);
}

} // namespace engine
