/*
 * Assembles a fighter from engine components and registers the local player's version as a
 * resource template. BuildFighter makes a root that carries movement, input, motor and fighter
 * logic, plus two children: the hit shapes and the point attacks start from. Movement body, motor
 * and fighter are left disabled, to be enabled once the fighter is put into play.
 * RegisterFighterTemplates also sets up the rage material, which BuildFighter looks up by the same
 * name.
 */
#include "fighter/fighter_templates.h"

#include "fighter/character_animator.h"
#include "fighter/character_motor.h"
#include "fighter/character_owner_input.h"
#include "fighter/player_marker.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/scene/resources.h"

namespace fighter {
namespace {

using engine::Vec3;

constexpr float kBodyRadius = 0.4f;
constexpr float kBodyHeight = 1.8f;

} // namespace

engine::GameObject& BuildFighter(engine::World& w, bool bot, AddInput addInput) {
    engine::GameObject& root = w.CreateObject(bot ? "Proxy" : "Owner");
    root.SetLayer(engine::Layer::kFighter);

    auto& controller = root.AddComponent<engine::CharacterController>();
    controller.SetRadius(kBodyRadius);
    controller.SetHeight(kBodyHeight);
    // Centred at half the height, 0.9, so the body's lower end is at the root's origin and the
    // root's position is where the feet stand.
    controller.SetCenter(Vec3(0.0f, kBodyHeight / 2.0f, 0.0f));
    if (bot) {
        auto& capsule = root.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(kBodyRadius);
        capsule.SetHeight(kBodyHeight);
        capsule.SetCenter(controller.center());
        capsule.SetEnabled(false); // Begin turns the movement body on
        controller.SetEnabled(false);
        root.AddComponent<engine::NavMeshAgent>();
    } else {
        controller.SetEnabled(false);
    }
    // Runs before the motor and the fighter are added, so the input source is already on the root
    // when they arrive.
    addInput(root);
    auto& motor = root.AddComponent<CharacterMotor>();
    motor.SetEnabled(false);
    auto& fighter = root.AddComponent<CharacterAnimator>();
    fighter.isBot = bot;
    fighter.isPlayer = !bot;
    fighter.rageMat = &engine::Materials::Get("rage");
    fighter.SetEnabled(false);
    root.AddComponent<engine::BlobShadow>();
    root.AddComponent<PlayerMarker>();

    engine::GameObject& body = w.CreateObject("Body", &root.transform());
    body.SetLayer(engine::Layer::kHitZone);
    auto& head = body.AddComponent<engine::SphereCollider>();
    // The hit shapes are triggers, so they detect contact without blocking movement. The head
    // spans 1.27 to 1.83 and the torso 0.15 to 1.45, so the two overlap at the neck and leave no
    // gap.
    head.SetTrigger(true);
    head.SetRadius(0.28f);
    head.SetCenter(Vec3(0.0f, 1.55f, 0.0f));
    auto& torso = body.AddComponent<engine::CapsuleCollider>();
    torso.SetTrigger(true);
    torso.SetRadius(0.36f);
    torso.SetHeight(1.3f);
    torso.SetCenter(Vec3(0.0f, 0.8f, 0.0f));
    fighter.body = &body;

    engine::GameObject& attack = w.CreateObject("AttackPos", &root.transform());
    attack.transform().SetLocalPosition(Vec3(0.25f, 1.15f, 0.55f));
    fighter.attackPos = &attack.transform();
    return root;
}

void RegisterFighterTemplates() {
    engine::Material& rage = engine::Materials::Get("rage");
    rage.color = engine::Vec4(1.0f, 0.25f, 0.1f, 1.0f);
    rage.emission = engine::Vec4(1.0f, 0.3f, 0.05f, 0.8f);
    rage.rim = 1.0f;
    rage.pulse = true;
    engine::Resources::Register("Owner", [](engine::World& w) -> engine::GameObject& {
        // The inner lambda captures nothing, which is what lets it convert to the plain function
        // pointer AddInput.
        return BuildFighter(w, false, [](engine::GameObject& root) { root.AddComponent<CharacterOwnerInput>(); });
    });
}

} // namespace fighter
