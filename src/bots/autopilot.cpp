#include "bots/autopilot.h"

#include "fighter/character_animator.h"
#include "fighter/character_motor.h"
#include "match/game_manager.h"
#include "match/player_info.h"
#include "match/projectile_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/scripted_input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bots {

using engine::Vec2;
using engine::Vec3;

namespace {

Vec3 Flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

float FlatDistanceSq(Vec3 a, Vec3 b) {
    return engine::SqrMagnitude(Flat(b - a));
}

// The nearest of `points` to `from`, or none when the list is empty or everything is beyond `range`.
const Vec3* Nearest(const std::vector<Vec3>& points, Vec3 from, float range) {
    const Vec3* best = nullptr;
    float bestSq = range * range;
    for (const Vec3& p : points) {
        const float d = FlatDistanceSq(from, p);
        if (d <= bestSq) {
            best = &p;
            bestSq = d;
        }
    }
    return best;
}

// Rotation about the up axis, degrees.
Vec3 Turn(Vec3 dir, float degrees) {
    return engine::Yaw(degrees) * dir;
}

// The walking direction closest to `wanted` whose first stretch is clear of walls; when stuck, larger turns
// are tried first so the fighter leaves the corner it is pressed into.
Vec3 Steer(const AutopilotSeen& seen, Vec3 wanted, const WalkTest& clear, float lookAhead) {
    static constexpr float kTurns[] = {0.0f,   30.0f,  -30.0f,  60.0f,  -60.0f,  90.0f,
                                       -90.0f, 120.0f, -120.0f, 150.0f, -150.0f, 180.0f};
    static constexpr float kStuckTurns[] = {90.0f, -90.0f, 135.0f, -135.0f, 45.0f, -45.0f, 180.0f};
    if (seen.stuck) {
        for (float turn : kStuckTurns) {
            const Vec3 dir = Turn(wanted, turn);
            if (clear(seen.position, seen.position + dir * lookAhead)) {
                return dir;
            }
        }
    }
    for (float turn : kTurns) {
        const Vec3 dir = Turn(wanted, turn);
        if (clear(seen.position, seen.position + dir * lookAhead)) {
            return dir;
        }
    }
    return wanted;
}

// Where a fighter will be when a weapon thrown now reaches it (one refinement of the flight time).
Vec3 Lead(const AutopilotSeen& seen, const AutopilotSeen::Fighter& target) {
    const float speed = std::max(seen.throwSpeed, 1.0f);
    float t = std::sqrt(FlatDistanceSq(seen.position, target.position)) / speed;
    Vec3 aim = target.position + Flat(target.velocity) * t;
    t = std::sqrt(FlatDistanceSq(seen.position, aim)) / speed;
    return target.position + Flat(target.velocity) * t;
}

// A weapon in flight that would pass within reach soon; returns its flat velocity.
const AutopilotSeen::Shot* Threat(const AutopilotSeen& seen, const AutopilotDef& def) {
    for (const AutopilotSeen::Shot& shot : seen.shots) {
        const Vec3 r = Flat(shot.position - seen.position);
        const Vec3 v = Flat(shot.velocity);
        const float vv = engine::SqrMagnitude(v);
        if (vv < 1e-4f) {
            continue;
        }
        const float tc = -glm::dot(r, v) / vv;
        if (tc < 0.0f || tc > def.dodgeWindow) {
            continue;
        }
        if (engine::SqrMagnitude(r + v * tc) < def.dodgeReach * def.dodgeReach) {
            return &shot;
        }
    }
    return nullptr;
}

} // namespace

AutopilotChoice Autopilot::Decide(const AutopilotSeen& seen, const WalkTest& clear, const AutopilotDef& def) {
    AutopilotChoice choice;
    const bool armed = seen.bullet > 0 || seen.rage;

    // Dodging beats everything: the roll hides the fighter from the throw. It goes sideways to the flight.
    if (const AutopilotSeen::Shot* shot = Threat(seen, def)) {
        const Vec3 across = engine::SafeNormalize(Vec3(-shot->velocity.z, 0.0f, shot->velocity.x));
        const Vec3 side = glm::dot(across, Flat(seen.position - shot->position)) >= 0.0f ? across : -across;
        choice.goal = AutopilotChoice::Goal::Dodge;
        choice.move = Steer(seen, side, clear, def.lookAhead);
        choice.roll = seen.rollReady && !seen.attacking && !seen.rolling;
        if (choice.roll || seen.rolling) {
            return choice;
        }
    }

    const AutopilotSeen::Fighter* target = nullptr;
    float targetSq = std::numeric_limits<float>::max();
    for (const AutopilotSeen::Fighter& f : seen.enemies) {
        const float d = FlatDistanceSq(seen.position, f.position);
        if (d < targetSq) {
            target = &f;
            targetSq = d;
        }
    }

    Vec3 goal{0.0f};
    bool hasGoal = false;
    if (armed && target && targetSq <= def.throwRange * def.throwRange && clear(seen.position, target->position)) {
        // Face the target (leading it) and throw once the facing has come round.
        const Vec3 aim = engine::SafeNormalize(Flat(Lead(seen, *target) - seen.position));
        choice.goal = AutopilotChoice::Goal::Fight;
        choice.move = aim;
        const float cosine = glm::dot(engine::SafeNormalize(Flat(seen.forward)), aim);
        const bool aimed = cosine >= std::cos(glm::radians(def.aimCone));
        choice.fire = aimed && !seen.attacking && !seen.rolling && seen.sinceFire >= def.refireDelay;
        return choice;
    }
    if (seen.bullet < seen.level && !seen.rage) {
        if (const Vec3* item = Nearest(seen.items, seen.position, 40.0f)) {
            goal = *item;
            hasGoal = true;
            choice.goal = AutopilotChoice::Goal::Weapon;
        }
    }
    if (!hasGoal && armed && target) {
        goal = target->position;
        hasGoal = true;
        choice.goal = AutopilotChoice::Goal::Hunt;
    }
    if (!hasGoal && seen.level < seen.maxLevel) {
        if (const Vec3* orb = Nearest(seen.orbs, seen.position, 40.0f)) {
            goal = *orb;
            hasGoal = true;
            choice.goal = AutopilotChoice::Goal::Energy;
        }
    }
    if (!hasGoal) {
        choice.goal = AutopilotChoice::Goal::Idle;
        return choice;
    }
    const Vec3 wanted = engine::SafeNormalize(Flat(goal - seen.position));
    if (engine::SqrMagnitude(wanted) == 0.0f) {
        return choice;
    }
    choice.move = Steer(seen, wanted, clear, def.lookAhead);
    return choice;
}

Vec2 Autopilot::StickFor(Vec3 worldDir, Vec3 camForward, Vec3 camRight) {
    const Vec3 d = engine::SafeNormalize(Flat(worldDir));
    const Vec3 f = engine::SafeNormalize(Flat(camForward));
    const Vec3 r = Flat(camRight);
    // The controls walk along f * vertical + r * horizontal; solve that 2x2 system on the ground.
    const float det = f.x * r.z - f.z * r.x;
    if (engine::SqrMagnitude(d) == 0.0f || std::abs(det) < 1e-6f) {
        return Vec2(0.0f);
    }
    Vec2 stick((f.x * d.z - f.z * d.x) / det, (d.x * r.z - d.z * r.x) / det);
    const float length = glm::length(stick);
    return length > 0.0f ? stick / length : Vec2(0.0f);
}

Autopilot::Autopilot(engine::ScriptedInput& device, AutopilotDef def) : m_device(&device), m_def(def) {}

namespace {

// The live local fighter, or null when there is none to play (dead, between matches).
fighter::CharacterAnimator* LocalFighter() {
    match::GameManager* gm = match::GameManager::Instance;
    if (!gm || !gm->playerInfo) {
        return nullptr;
    }
    fighter::CharacterAnimator* me = gm->playerInfo->character.Get();
    if (!me || !me->enabled() || gm->playerInfo->isDead || !me->motor) {
        return nullptr;
    }
    return me;
}

} // namespace

bool Autopilot::See(AutopilotSeen& seen) {
    fighter::CharacterAnimator* me = LocalFighter();
    if (!me) {
        return false;
    }
    match::GameManager* gm = match::GameManager::Instance;
    const double now = engine::World::Current().time();
    seen.enemies.clear();
    seen.items.clear();
    seen.orbs.clear();
    seen.shots.clear();
    seen.position = me->transform().position();
    seen.forward = me->transform().forward();
    seen.bullet = me->bullet;
    seen.level = gm->playerInfo->level;
    seen.maxLevel = me->maxLevel;
    seen.rage = me->isRage;
    // Read as the screen shows them; the fighter itself is never asked.
    seen.attacking = me->attackEventTime != -1.0f;
    seen.rolling = me->motor->rollDurationTime != -1.0f;
    seen.rollReady = me->motor->rollRateTime <= 0.0f;
    seen.sinceFire = static_cast<float>(now - m_lastFireTime);
    seen.throwSpeed = me->projectileSpeed;

    // Velocities come from where each fighter was at the last look, as a person judges them.
    const double dt = now - m_lastLook;
    m_lastSeenAt.resize(gm->playerList.size(), Vec3(std::numeric_limits<float>::quiet_NaN()));
    for (size_t i = 0; i < gm->playerList.size(); ++i) {
        const auto& record = gm->playerList[i];
        fighter::CharacterAnimator* other = record ? record->character.Get() : nullptr;
        // A copy of another peer's fighter is driven by its stream, so its component stays off while it plays.
        const bool playing = other && (other->enabled() || (other->online && other->gameObject().activeInHierarchy()));
        if (!playing || other == me || record->isDead) {
            m_lastSeenAt[i] = Vec3(std::numeric_limits<float>::quiet_NaN());
            continue;
        }
        AutopilotSeen::Fighter f;
        f.position = other->transform().position();
        const Vec3 before = m_lastSeenAt[i];
        // A jump of metres in one look is a respawn, not a run.
        if (dt > 0.0 && !std::isnan(before.x) && FlatDistanceSq(before, f.position) < 1.0f) {
            f.velocity = Flat(f.position - before) / static_cast<float>(dt);
        }
        m_lastSeenAt[i] = f.position;
        seen.enemies.push_back(f);
    }
    m_lastLook = now;

    const float kSight = 30.0f;
    for (engine::Collider* c : engine::Physics::OverlapSphere(seen.position, kSight,
                                                              engine::LayerMask(engine::Layer::kItem) |
                                                                  engine::LayerMask(engine::Layer::kRestingOrb))) {
        (c->gameObject().layer() == engine::Layer::kItem ? seen.items : seen.orbs).push_back(c->transform().position());
    }
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(seen.position, 10.0f, engine::LayerMask(engine::Layer::kProjectile))) {
        auto* shot = c->gameObject().GetComponentInParent<match::ProjectileController>();
        if (!shot || !shot->character || shot->character == me || !shot->rb) {
            continue;
        }
        seen.shots.push_back({shot->transform().position(), shot->rb->velocity});
    }

    // Stuck: steered for over a second and moved less than half a metre.
    if (engine::SqrMagnitude(m_last.move) == 0.0f || FlatDistanceSq(seen.position, m_stuckAnchor) > 0.25f) {
        m_stuckAnchor = seen.position;
        m_stuckSince = now;
    }
    seen.stuck = now - m_stuckSince > 1.0;
    return true;
}

void Autopilot::Tick() {
    const double now = engine::World::Current().time();
    if (now < m_nextLook && LocalFighter()) {
        HoldStick(m_last.move);
        return;
    }
    AutopilotSeen& seen = m_seen;
    if (!See(seen)) {
        m_last = AutopilotChoice{};
        m_device->Clear();
        m_nextLook = -1e9;
        return;
    }
    // A hair under the interval, so frame times summed in floating point still land a look on every
    // sixth frame at 60 frames a second.
    m_nextLook = now + m_def.thinkInterval - 1e-6;
    const engine::NavMesh* nav = engine::World::Current().GetSystem<engine::NavMesh>();
    const bool haveMesh = nav && nav->built();
    const WalkTest clear = [haveMesh](Vec3 from, Vec3 to) {
        if (!haveMesh) {
            return true;
        }
        // Walk the line in half-metre steps; a step off the mesh (a wall, a pit) blocks it.
        const float length = std::sqrt(FlatDistanceSq(from, to));
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.5f)));
        for (int i = 1; i <= steps; ++i) {
            const Vec3 p = from + (to - from) * (float(i) / float(steps));
            const auto snapped = engine::NavMesh::SamplePosition(p, 1.0f);
            if (!snapped || FlatDistanceSq(*snapped, p) > 0.3f * 0.3f) {
                return false;
            }
        }
        return true;
    };
    m_last = Decide(seen, clear, m_def);
    Apply(m_last);
}

void Autopilot::HoldStick(Vec3 move) {
    const engine::Camera* cam = engine::Camera::main();
    const engine::Quat camRotation = cam ? cam->transform().rotation() : engine::kIdentity;
    const Vec2 stick = StickFor(move, engine::Forward(camRotation), engine::Right(camRotation));
    m_device->SetAxis("Horizontal", stick.x);
    m_device->SetAxis("Vertical", stick.y);
}

void Autopilot::Apply(const AutopilotChoice& choice) {
    HoldStick(choice.move);
    if (choice.fire) {
        m_device->Tap("Fire1");
        m_lastFireTime = engine::World::Current().time();
    }
    if (choice.roll) {
        m_device->Tap("Fire2");
    }
}

} // namespace bots
