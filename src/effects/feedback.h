#pragma once

#include "platform/core/math.h"
#include "platform/graphics/particle_system.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
class World;
} // namespace engine

namespace effects {

/// Every effect the match plays, each a file `data/effects/<name>.json` that the data check requires.
inline constexpr const char* kHitHeadBack = "hit_head_back";
inline constexpr const char* kHitBodyBack = "hit_body_back";
inline constexpr const char* kHitHeadFront = "hit_head_front";
inline constexpr const char* kHitBodyFront = "hit_body_front";
inline constexpr const char* kDeath = "death";
inline constexpr const char* kWeaponTrail = "weapon_trail";
inline constexpr const char* kRageTrail = "rage_trail";
inline constexpr const char* kEnergyCollected = "energy_collected";
inline constexpr const char* kLevelUp = "level_up";
inline constexpr const char* kRageStart = "rage_start";
inline constexpr const char* kRageBurn = "rage_burn";
inline constexpr const char* kRollDust = "roll_dust";
inline constexpr const char* kWeaponPickup = "weapon_pickup";
inline constexpr const char* kStoneRise = "stone_rise";

/// The names above, in that order.
const std::vector<std::string>& FeedbackEffectNames();

/// The effect of a struck part (1 head from behind, 2 body from behind, 3 head from the front, 4 body from
/// the front).
const char* HitEffect(int part);

/// The match's feedback: particle effects and their sounds at the moments the game already knows. A world
/// without a `ParticleSystem` (every headless world) shows and plays nothing and spends nothing beyond the
/// lookup, so effects can never change a match. Effects come from the `ParticleEffects` registry.
class Feedback {
public:
    /// Starts the effect at a place; its direction turns with `rotation`.
    static engine::EmitterId Play(engine::World& world, std::string_view effect, engine::Vec3 position,
                                  engine::Quat rotation = engine::kIdentity);
    /// Starts the effect riding on `target` (a trail, a burning rage) until stopped, until its own duration
    /// ends, or until the target goes.
    static engine::EmitterId Follow(std::string_view effect, engine::Transform& target);
    /// Stops an effect's births and clears the id; an empty or stale id does nothing.
    static void Stop(engine::World& world, engine::EmitterId& id);

    /// An effect's sound level heard from the camera: full near the middle of the view, fading to nothing
    /// `kSilentDistance` away on the ground.
    static float Audible(engine::World& world, engine::Vec3 position);
    static constexpr float kFullDistance = 8.0f;
    static constexpr float kSilentDistance = 30.0f;
};

/// One effect file as the data check saw it.
struct EffectFileResult {
    std::string file;
    std::string refusal; ///< "<file>: key '...' ..."; empty when it loaded
};

/// Loads every `*.json` of `directory` into the `ParticleEffects` registry, each effect named after its file:
/// every effect the match plays must be there, and a sound it names must exist. One result per file, the
/// missing ones included, in name order.
std::vector<EffectFileResult> LoadFeedbackEffects(const std::string& directory);

} // namespace effects
