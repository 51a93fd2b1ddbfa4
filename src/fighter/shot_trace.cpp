/*
 * Logs a throw and a host's shot as flat numbers on the ground plane. Throw first searches the hit
 * zones around the origin for the live fighter closest in angle to the aim; HostShot logs what it
 * is given without a search. Both stamp the record with network time and read `thrower.info`
 * directly, so the thrower must have its info set.
 */
#include "fighter/shot_trace.h"

#include "fighter/character_animator.h"
#include "match/player_info.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/net/network.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

#include <cmath>

namespace fighter::shot_trace {
namespace {

// Drops the height, so angles and distances compare ground bearings and a fighter standing higher
// or lower is judged alike.
engine::Vec3 Flat(engine::Vec3 v) {
    return {v.x, 0.0f, v.z};
}

} // namespace

void Throw(const CharacterAnimator& thrower, engine::Vec3 origin, engine::Quat rot) {
    const engine::Vec3 aim = engine::SafeNormalize(Flat(engine::Forward(rot)));
    // A larger cosine means a smaller angle, so `best` starts at the cone's edge, cos 30° or about
    // 0.866, and a candidate has to beat it. A fighter 20° off (0.940) wins over one 25° off
    // (0.906), even if it stands farther away.
    const float widest = std::cos(glm::radians(kAimConeDegrees));
    const CharacterAnimator* target = nullptr;
    float best = widest;
    engine::Vec3 at(0.0f);
    for (engine::Collider* zone :
         engine::Physics::OverlapSphere(origin, kAimRange, engine::LayerMask(engine::Layer::kHitZone))) {
        // The fighter component is looked up on the zone's parent. Several zones of one fighter
        // give the same cosine, and the strict comparison below makes the repeats harmless.
        engine::Transform* root = zone->transform().parent();
        auto* other = root ? root->gameObject().GetComponent<CharacterAnimator>() : nullptr;
        if (!other || other == &thrower || !other->info || other->info->isDead ||
            !root->gameObject().activeInHierarchy()) {
            continue;
        }
        const engine::Vec3 to = Flat(root->position() - origin);
        const float length = std::sqrt(engine::SqrMagnitude(to));
        // A fighter exactly over the origin has no bearing, and the division below would be by
        // zero.
        if (length <= 0.0f) {
            continue;
        }
        const float cosine = glm::dot(aim, to / length);
        if (cosine > best) {
            best = cosine;
            target = other;
            at = root->position();
        }
    }
    // With no fighter in the cone, `target` is -1 and `tx` and `tz` stay 0, so those two mean a
    // position only when `target` is not -1.
    engine::EventLog::Emit("online_throw", {{"pid", thrower.info->pid},
                                            {"service", engine::Network::time()},
                                            {"host", engine::Network::isMasterClient()},
                                            {"x", origin.x},
                                            {"z", origin.z},
                                            {"dx", aim.x},
                                            {"dz", aim.z},
                                            {"target", target ? target->info->pid : -1},
                                            {"tx", at.x},
                                            {"tz", at.z}});
}

void HostShot(const CharacterAnimator& thrower, engine::Vec3 origin, engine::Vec3 advanced, engine::Quat rot, float lag,
              float speed) {
    const engine::Vec3 flight = engine::SafeNormalize(Flat(engine::Forward(rot)));
    // One clock reading serves both stamps, so they differ by the lag alone: at 100.0 with a lag
    // of 0.25, `sent` is 99.75.
    const double now = engine::Network::time();
    engine::EventLog::Emit("online_shot", {{"pid", thrower.info->pid},
                                           {"service", now},
                                           {"sent", now - double(lag)},
                                           {"lag", lag},
                                           {"ox", origin.x},
                                           {"oz", origin.z},
                                           {"x", advanced.x},
                                           {"z", advanced.z},
                                           {"dx", flight.x},
                                           {"dz", flight.z},
                                           {"speed", speed}});
}

} // namespace fighter::shot_trace
