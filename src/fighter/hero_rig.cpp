#include "fighter/hero_rig.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace fighter {
namespace {

constexpr float kPi = 3.14159265f;

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct Pose {
    float hipsPitch = 0.0f; ///< whole body lean (degrees, + forward)
    float hipsRoll = 0.0f;
    float hipsDrop = 0.0f; ///< metres down
    float torsoPitch = 0.0f;
    float torsoYaw = 0.0f;
    float headPitch = 0.0f;
    float armL = 0.0f; ///< swing forward, degrees
    float armR = 0.0f;
    float armRSide = 0.0f;
    float legL = 0.0f;
    float legR = 0.0f;
};

// Lying poses of the four deaths, reached over the first part of the state.
Pose DeathPose(int which, float t) {
    const float k = Smooth(t * 1.6f);
    Pose p;
    switch (which) {
    case 1: // struck from behind: pitches forward onto the face
        p.hipsPitch = 80.0f * k;
        break;
    case 3: // struck from the front: falls on the back
        p.hipsPitch = -80.0f * k;
        break;
    case 2: // glancing front hit: spins and drops to the side
        p.hipsRoll = 75.0f * k;
        p.torsoYaw = 30.0f * k;
        break;
    default: // glancing hit from behind: slumps to the other side
        p.hipsRoll = -75.0f * k;
        p.torsoPitch = 20.0f * k;
        break;
    }
    p.hipsDrop = 0.55f * k;
    p.armL = -60.0f * k;
    p.armR = 70.0f * k;
    p.legL = 15.0f * k;
    p.legR = -10.0f * k;
    return p;
}

} // namespace

float HeroRig::Pace() const {
    if (!animator || !animator->controller()) {
        return 0.0f;
    }
    if (animator->controller()->FindParameter("Speed") >= 0) {
        return std::clamp(animator->GetFloat("Speed"), 0.0f, 1.5f);
    }
    // The menu's controllers have no speed, only a Run state, which is a full run; a cross-fade blends it.
    const engine::AnimatorStateInfo base = animator->GetCurrentState(0);
    const auto runs = [](std::string_view state) { return state == "Run" ? 1.0f : 0.0f; };
    if (!base.inTransition()) {
        return runs(base.name);
    }
    return runs(base.previousName) + (runs(base.name) - runs(base.previousName)) * base.blend;
}

void HeroRig::LateUpdate() {
    if (!posing || !animator) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    Pose p;
    const engine::AnimatorStateInfo base = animator->GetCurrentState(0);
    const std::string_view name = base.name;
    if (name.rfind("Dead", 0) == 0 && name.size() == 5) {
        p = DeathPose(name[4] - '0', base.normalizedTime * base.length);
    } else if (name == "Roll") {
        const float t = std::clamp(base.normalizedTime, 0.0f, 1.0f);
        p.hipsPitch = 360.0f * Smooth(t);
        p.hipsDrop = 0.45f * std::sin(t * kPi);
        p.legL = p.legR = 70.0f * std::sin(t * kPi);
        p.armL = p.armR = 60.0f * std::sin(t * kPi);
    } else {
        // Walk cycle: stride and pace grow with the speed (1 at a full run).
        const float speed = Pace();
        m_cycle += dt * (2.0f + 9.0f * speed);
        const float stride = 10.0f + 35.0f * std::min(speed, 1.0f);
        const float swing = std::sin(m_cycle);
        const float idle = speed < 0.05f ? std::sin(engine::Time::time() * 2.0f) : 0.0f;
        p.legL = stride * swing * std::min(speed * 4.0f, 1.0f);
        p.legR = -p.legL;
        p.armL = -p.legL * 0.8f;
        p.armR = p.legL * 0.8f;
        p.hipsDrop = 0.04f * std::abs(std::cos(m_cycle)) * speed + 0.01f * idle;
        p.hipsPitch = 8.0f * std::min(speed, 1.0f);
        p.headPitch = -p.hipsPitch * 0.5f;
    }

    // Upper-body actions, blended in by the layer weight (0 while dead).
    const float weight = animator->layerCount() > 1 ? animator->GetLayerWeight(1) : 0.0f;
    if (weight > 0.0f) {
        const engine::AnimatorStateInfo upper = animator->GetCurrentState(1);
        const float t = std::clamp(upper.normalizedTime, 0.0f, 1.0f);
        float armR = p.armR;
        float armRSide = p.armRSide;
        float torsoYaw = p.torsoYaw;
        if (upper.name == "Attack") {
            // Wind up behind the shoulder, whip over the top, follow through low.
            armR = t < 0.25f ? -160.0f * Smooth(t / 0.25f) : -160.0f + 250.0f * Smooth((t - 0.25f) / 0.35f);
            torsoYaw = t < 0.25f ? -25.0f * Smooth(t / 0.25f) : -25.0f + 50.0f * Smooth((t - 0.25f) / 0.35f);
            armRSide = 15.0f;
        } else if (upper.name == "Pick") {
            armR = 70.0f * std::sin(t * kPi);
            p.torsoPitch += 35.0f * std::sin(t * kPi) * weight;
        } else {
            armR = p.armR * 0.5f + 20.0f; // weapon held ready
        }
        p.armR = p.armR + (armR - p.armR) * weight;
        p.armRSide = p.armRSide + (armRSide - p.armRSide) * weight;
        p.torsoYaw = p.torsoYaw + (torsoYaw - p.torsoYaw) * weight;
    }

    if (hips) {
        hips->SetLocalPosition(engine::Vec3(0.0f, hipsHeight - p.hipsDrop, 0.0f));
        hips->SetLocalRotation(engine::Euler(p.hipsPitch, 0.0f, p.hipsRoll));
    }
    if (torso) {
        torso->SetLocalRotation(engine::Euler(p.torsoPitch, p.torsoYaw, 0.0f));
    }
    if (head) {
        head->SetLocalRotation(engine::Euler(p.headPitch, 0.0f, 0.0f));
    }
    // Limbs hang down from their joints: a positive swing brings them forward (a negative pitch about x).
    if (armL) {
        armL->SetLocalRotation(engine::Euler(-p.armL, 0.0f, -8.0f));
    }
    if (armR) {
        armR->SetLocalRotation(engine::Euler(-p.armR, 0.0f, 8.0f + p.armRSide));
    }
    if (legL) {
        legL->SetLocalRotation(engine::Euler(-p.legL, 0.0f, 0.0f));
    }
    if (legR) {
        legR->SetLocalRotation(engine::Euler(-p.legR, 0.0f, 0.0f));
    }
}

} // namespace fighter
