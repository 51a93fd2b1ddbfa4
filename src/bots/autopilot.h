#pragma once

#include "platform/core/frame.h"
#include "platform/core/math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class ScriptedInput;
}

namespace bots {

/// What the autopilot sees of the match in one frame, in world units (metres, seconds). Positions are on
/// the ground plane's axes; only x and z matter to the decision.
struct AutopilotSeen {
    struct Fighter {
        engine::Vec3 position{0.0f};
        engine::Vec3 velocity{0.0f};
    };
    struct Shot {
        engine::Vec3 position{0.0f};
        engine::Vec3 velocity{0.0f};
    };

    engine::Vec3 position{0.0f};
    engine::Vec3 forward{0.0f, 0.0f, 1.0f}; ///< the way the fighter faces, which is the way it throws
    int bullet = 0;                         ///< weapons carried
    int level = 1;
    int maxLevel = 1;
    bool rage = false;
    bool attacking = false; ///< a throw is winding up
    bool rolling = false;
    bool rollReady = true;    ///< the roll cooldown has run out
    float sinceFire = 1e9f;   ///< seconds since the autopilot last pressed attack
    float throwSpeed = 10.0f; ///< speed of a thrown weapon, metres per second
    bool stuck = false;       ///< the fighter has hardly moved for a while although it was steered

    std::vector<Fighter> enemies; ///< other fighters alive
    std::vector<engine::Vec3> items;
    std::vector<engine::Vec3> orbs;
    std::vector<Shot> shots; ///< weapons in flight thrown by others
};

/// What the autopilot does with the controls in the next frame.
struct AutopilotChoice {
    enum class Goal { Idle, Dodge, Fight, Weapon, Energy, Hunt };
    engine::Vec3 move{0.0f}; ///< world direction on the ground, length 0 or 1
    bool fire = false;       ///< tap attack
    bool roll = false;       ///< tap roll
    Goal goal = Goal::Idle;
};

/// True when a fighter can walk straight from the first point to the second.
using WalkTest = std::function<bool(engine::Vec3 from, engine::Vec3 to)>;

/// Distances the autopilot plays by, metres.
struct AutopilotDef {
    float throwRange = 7.5f;   ///< throws at fighters this close
    float aimCone = 12.0f;     ///< degrees between facing and aim that still count as aimed
    float refireDelay = 0.25f; ///< seconds between attack presses
    float dodgeWindow = 0.45f; ///< rolls when a weapon would pass within reach this soon, seconds
    float dodgeReach = 1.1f;
    float lookAhead = 1.5f;     ///< length of the wall probe in the walking direction
    float thinkInterval = 0.1f; ///< seconds between looks at the match; the stick is held in between
};

/// Drives the local player's fighter the way a person would: stick and buttons of a scripted input device,
/// which the touch controls follow. It never steers through a navigation agent and never calls the fighter.
/// Looks at the match ten times a second, as the bot brains think, and sets the controls for the next
/// frame; in between it holds the stick on its last choice. Deterministic for a seed.
class Autopilot {
public:
    /// `device` is owned by the world's input system and must outlive the autopilot.
    explicit Autopilot(engine::ScriptedInput& device, AutopilotDef def = {});

    /// Called every frame. When a look is due, reads the current world's match and decides; otherwise keeps
    /// the last choice's walking direction (against the camera as it is now) without tapping again. With no
    /// live local fighter (dead, between matches) the controls are let go and the next frame looks again.
    void Tick();

    const AutopilotChoice& lastChoice() const { return m_last; }

    /// The decision as a pure function of what is seen; `clear` tells walkable straight lines.
    static AutopilotChoice Decide(const AutopilotSeen& seen, const WalkTest& clear, const AutopilotDef& def = {});

    /// Stick axes (horizontal, vertical) that make the local controls walk along `worldDir` at full speed,
    /// given the camera's forward and right axes. Zero for a zero direction.
    static engine::Vec2 StickFor(engine::Vec3 worldDir, engine::Vec3 camForward, engine::Vec3 camRight);

private:
    /// Fills every field of `seen` when it returns true.
    bool See(AutopilotSeen& seen);
    void Apply(const AutopilotChoice& choice);
    void HoldStick(engine::Vec3 move); ///< sets the stick to walk along `move` for the camera as it is now

    engine::ScriptedInput* m_device;
    AutopilotDef m_def;
    AutopilotChoice m_last;
    double m_lastFireTime = -1e9;
    engine::Vec3 m_stuckAnchor{0.0f};
    double m_stuckSince = 0.0;
    double m_lastLook = 0.0;
    double m_nextLook = -1e9;
    std::vector<engine::Vec3> m_lastSeenAt; ///< per roster slot; NaN when not seen at the last look
    AutopilotSeen m_seen;                   ///< kept from look to look for its lists' storage
};

/// Runs an autopilot in the input phase of every frame, after the devices were sampled, so its physics
/// queries share the phase's one transform sync and its stick and buttons act from the next frame.
class AutopilotDriver : public engine::System {
public:
    explicit AutopilotDriver(engine::ScriptedInput& device, AutopilotDef def = {}) : m_pilot(device, def) {}
    void SampleInput() override { m_pilot.Tick(); }
    const Autopilot& pilot() const { return m_pilot; }

private:
    Autopilot m_pilot;
};

} // namespace bots
