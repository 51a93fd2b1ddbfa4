#pragma once

#include "platform/core/math.h"

namespace fighter {

class CharacterAnimator;

/// The online event log's record of the shot's two ends, so a bench can pair what a thrower aimed at with what
/// the room host made of it. Positions and directions are on the ground plane (x, z); times are service seconds.
namespace shot_trace {

/// How far and how wide of the aim a fighter may stand to count as the one aimed at.
constexpr float kAimRange = 20.0f;
constexpr float kAimConeDegrees = 30.0f;

/// An owner's throw as its screen shows it ("online_throw"): the origin and aim it sent, and the live fighter whose
/// copy stood nearest the aim within `kAimConeDegrees` and `kAimRange`, with where that copy stood.
void Throw(const CharacterAnimator& thrower, engine::Vec3 origin, engine::Quat rot);

/// The room host's damaging projectile ("online_shot"): the thrower's origin and the one advanced by the lag,
/// the direction of flight, the lag itself and the flight speed along the ground.
void HostShot(const CharacterAnimator& thrower, engine::Vec3 origin, engine::Vec3 advanced, engine::Quat rot, float lag,
              float speed);

} // namespace shot_trace
} // namespace fighter
