#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <deque>

namespace engine {

/// Streams its object's position and rotation from the owner and shows them on the other peers' copies. The
/// owner sends `sendRate` samples a second; a copy shows the pose of `interpolationDelay` seconds ago in service
/// time, between the two samples around that moment, so it moves smoothly whatever the jitter. Needs a
/// NetworkIdentity on the same object; offline it does nothing.
class TransformView : public Component {
public:
    float sendRate = 20.0f;          ///< samples a second from the owner (> 0)
    float interpolationDelay = 0.1f; ///< how far behind the newest samples a copy shows, seconds (>= 0)

    /// The next sample that arrives is shown at once, with nothing blended from before (a respawn, a teleport).
    void TakeNextWithoutInterpolation() { m_snapNext = true; }
    /// The copy stays where it is shown until the next sample taken without interpolation (a fallen fighter lies
    /// where it fell here, rather than sliding on to where its owner fell).
    void Hold() { m_held = true; }

    /// A sample from the owner, sent at `sentTime` (service seconds).
    void Receive(Vec3 position, Quat rotation, double sentTime);

    void LateUpdate() override;

private:
    struct Sample {
        double time = 0.0;
        Vec3 position{};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void Show(double now);

    std::deque<Sample> m_samples;
    bool m_snapNext = false;
    bool m_held = false;
    double m_nextSend = 0.0;
    uint16_t m_seq = 0;
};

} // namespace engine
