#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

/// How a shake moves the picture. Only the camera matrix is shaken: the camera controllers own the
/// transform, and a shake that moved it would fight them.
enum class ShakeType { CameraMatrix };

/// One shake. Each of the `numberOfShakes` cycles swings the camera out along a direction drawn from the
/// component's seed, through the opposite side and back to rest, while the amplitude falls by `decay` per
/// cycle; after the last cycle the offset is exactly zero.
struct ShakeParams {
    ShakeType shakeType = ShakeType::CameraMatrix;
    /// Cycles, 1 and up.
    int numberOfShakes = 3;
    /// Largest position offset per camera axis, world units.
    Vec3 shakeAmount{0.5f, 0.5f, 0.5f};
    /// Largest rotation offset per camera axis, degrees.
    Vec3 rotationAmount{2.0f, 2.0f, 2.0f};
    /// How far in front of the camera the point it turns about lies, world units (0: turns in place).
    float distance = 0.1f;
    /// Swing rate in radians per second: one cycle lasts 2 pi / speed seconds (> 0).
    float speed = 40.0f;
    /// Fraction of the amplitude lost per cycle, 0 to 1.
    float decay = 0.2f;
    /// Scale of the shake passed on to the on-screen interface (0: the HUD stays still).
    float uiShakeModifier = 1.0f;
    /// True: runs on game time and freezes while paused; false: runs on real time.
    bool multiplyByTimeScale = true;
};

/// Shakes the camera it sits on. The renderer reads offsetMatrix() and draws with
/// inverse(offsetMatrix()) * camera.viewMatrix(); headless runs read the same values. Overlapping shakes
/// add up. Deterministic: the directions come from `seed` and the number of shakes started so far.
class CameraShake : public Component {
public:
    /// The settings Shake() uses.
    ShakeParams settings;
    uint32_t seed = 1;

    /// Starts a shake with `settings`.
    void Shake() { Shake(settings); }
    /// Starts a shake with an explicit set; values out of range are clamped (with a log line).
    void Shake(const ShakeParams& params);
    /// Stops every shake at once; the offsets return to zero.
    void CancelShake();

    bool isShaking() const { return !m_shakes.empty(); }
    /// This frame's position offset in camera space, world units.
    Vec3 positionOffset() const { return m_position; }
    /// This frame's rotation offset in camera space, Euler degrees.
    Vec3 rotationOffset() const { return m_rotation; }
    /// This frame's offset for the on-screen interface: the camera-space x and y offset times each shake's
    /// UI modifier, world units (the interface scales it to canvas units).
    Vec2 uiOffset() const { return m_ui; }
    /// Camera-space displacement of the camera this frame (identity at rest).
    Mat4 offsetMatrix() const;

protected:
    void LateUpdate() override;

private:
    struct Running {
        ShakeParams params;
        uint32_t key = 0;
        float cycles = 0.0f; // elapsed, in cycles
    };
    static ShakeParams Checked(const ShakeParams& params, const std::string& owner);
    Vec3 Direction(uint32_t key, int cycle, int salt) const;
    void Evaluate();

    std::vector<Running> m_shakes;
    uint32_t m_started = 0;
    Vec3 m_position{0.0f};
    Vec3 m_rotation{0.0f};
    Vec2 m_ui{0.0f};
    float m_pivot = 0.0f;
};

} // namespace engine
