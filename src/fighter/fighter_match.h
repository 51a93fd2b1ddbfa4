#pragma once

#include "platform/core/math.h"

#include <cstdint>
#include <string>

namespace engine {
struct AudioClip;
class Collider;
class Component;
class Transform;
} // namespace engine

namespace fighter {

class CharacterAnimator;

/// The sounds fighters play on energy, pickup, level-up and rage, from the match settings; any may be none.
struct FighterSounds {
    const engine::AudioClip* energy = nullptr;
    const engine::AudioClip* item = nullptr;
    const engine::AudioClip* level = nullptr;
    const engine::AudioClip* rage = nullptr;
};

/// What a fighter asks of the match it fights in. The match manager provides it in its world; a fighter in
/// a world without one (the menu's model, a bare test world) skips whatever it would have asked.
class FighterMatch {
public:
    virtual ~FighterMatch() = default;

    virtual FighterSounds Sounds() const = 0;
    /// A pooled thrown weapon at the pose; the caller launches it through its `ThrownWeapon`.
    virtual engine::Transform& SpawnProjectile(engine::Vec3 position, engine::Quat rotation) = 0;
    /// A weapon pickup dropped at the pose.
    virtual void SpawnPlayerItem(engine::Vec3 position, engine::Quat rotation) = 0;
    /// `wave` energy orbs thrown out of a falling fighter.
    virtual void SpawnPlayerEnergy(engine::Vec3 position, engine::Quat rotation, int32_t wave) = 0;
    virtual void SpawnStone(engine::Vec3 position, engine::Quat rotation) = 0;
    /// The fighter's death routine is over: the mode decides whether and when it comes back.
    virtual void SpawnPlayer(CharacterAnimator& fighter) = 0;
    virtual void UpdateLeaderboard() = 0;
    /// `killer` has just been credited with the kill of `victim`: records, survivors, leaderboard, kill feed.
    virtual void KillCredited(CharacterAnimator& killer, const std::string& victim) = 0;
    /// A kill decided by the room host, told to this peer: leaderboard and kill feed.
    virtual void KillShown(const std::string& winner, const std::string& loser, bool isLocalPlayer) = 0;
    /// The online match clock, seconds, carried with every online kill.
    virtual int32_t MatchTime() const = 0;
    /// The room host's clock, `seconds` left when it sent them at service time `sent`.
    virtual void SetMatchTime(int32_t seconds, double sent) = 0;
};

/// The match of the component's world, or nullptr.
FighterMatch* MatchOf(const engine::Component& component);

/// A weapon lying on the map, as a fighter that throws next to it sees it.
class WeaponPickup {
public:
    virtual ~WeaponPickup() = default;
    /// The fighter whose movement body is `mover` takes the weapon if it can.
    virtual void Pickup(engine::Collider& mover) = 0;
};

/// A thrown weapon, launched by the fighter that spawned it.
class ThrownWeapon {
public:
    virtual ~ThrownWeapon() = default;
    /// `host`: this side decides what the weapon hits.
    virtual void Init(CharacterAnimator* thrower, bool rage, engine::Vec3 velocity, bool host) = 0;
};

} // namespace fighter
