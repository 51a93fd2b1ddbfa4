#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <deque>

namespace match {

/// Where an online fighter stood over the last half second of game time. The room host judges a shot thrown on
/// another peer against the host's own fighters as that peer's screen showed them, its copies' delay ago; a jump
/// (a respawn) starts the trail afresh, so a shot never meets a fighter at a place it left by teleporting.
class PoseTrail : public engine::Component {
public:
    static constexpr double kSeconds = 0.5;
    /// A step longer than this between two frames is a teleport, units.
    static constexpr float kJump = 3.0f;

    /// Where the fighter stood at game time `t`, between the two frames around it; the oldest kept place before the
    /// trail, the current one when nothing is kept.
    engine::Vec3 At(double t) const;
    /// Keeps the place of game time `t` (each frame).
    void Keep(double t, engine::Vec3 position);

protected:
    void LateUpdate() override;

private:
    struct Place {
        double time = 0.0;
        engine::Vec3 position{};
    };
    std::deque<Place> m_places;
};

} // namespace match
