/*
 * Turns the offline fighters and pickups into networked ones. RegisterOnlineTemplates stores four
 * builders by name, and each builds its object when that template is asked for; "Owner_Online" is
 * the one OnlineGameLogic::CreatePlayer instantiates.
 */
#include "online/online_templates.h"

#include "bots/character_ai.h"
#include "fighter/character_animator.h"
#include "fighter/character_owner_input.h"
#include "fighter/fighter_templates.h"
#include "match/item_controller.h"
#include "match/pose_trail.h"
#include "online/character_online.h"
#include "platform/core/game_object.h"
#include "platform/net/network.h"
#include "platform/net/transform_view.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/resources.h"

namespace online {
namespace {

using engine::GameObject;

// Copies of a fighter follow the owner's stream 20 times a second, shown 0.1 s behind: two samples of slack,
// enough to ride out a lost datagram at 5% loss.
constexpr float kSendRate = 20.0f;
// Samples come 1 / 20 = 0.05 s apart, so 0.1 s spans two of them. The two constants belong
// together: at 10 samples a second the same delay would span just one.
constexpr float kInterpolationDelay = 0.1f;

// The root must already carry a CharacterAnimator and, unless it is a bot, a CharacterController,
// as both are used unchecked.
GameObject& Networked(GameObject& root, bool bot) {
    auto* fighter = root.GetComponent<fighter::CharacterAnimator>();
    fighter->online = true;
    if (!bot) {
        // The host's copy of a human needs a movement body of its own: that is what takes pickups there.
        const auto* controller = root.GetComponent<engine::CharacterController>();
        auto& capsule = root.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(controller->radius());
        capsule.SetHeight(controller->height());
        capsule.SetCenter(controller->center());
        // This builder cannot tell on which peer the copy will live, so the capsule starts
        // switched off everywhere.
        capsule.SetEnabled(false);
    }
    root.AddComponent<engine::NetworkIdentity>();
    auto& stream = root.AddComponent<engine::TransformView>();
    stream.sendRate = kSendRate;
    stream.interpolationDelay = kInterpolationDelay;
    root.AddComponent<CharacterOnline>().isBot = bot;
    root.AddComponent<match::PoseTrail>();
    return root;
}

// `offline` must name a registered template whose root has a FlyingPickup.
GameObject& OnlinePickup(engine::World& w, const char* offline) {
    GameObject& root = engine::Resources::Load(offline)->build(w);
    root.GetComponent<match::FlyingPickup>()->online = true;
    root.AddComponent<engine::NetworkIdentity>();
    return root;
}

} // namespace

void RegisterOnlineTemplates() {
    engine::Resources::Register("Owner_Online", [](engine::World& w) -> GameObject& {
        // The callback adds what drives the fighter: the player's input here, CharacterAI in
        // "Proxy_Online".
        return Networked(fighter::BuildFighter(
                             w, false, [](GameObject& root) { root.AddComponent<fighter::CharacterOwnerInput>(); }),
                         false);
    });
    engine::Resources::Register("Proxy_Online", [](engine::World& w) -> GameObject& {
        return Networked(
            fighter::BuildFighter(w, true, [](GameObject& root) { root.AddComponent<bots::CharacterAI>(); }), true);
    });
    // The offline template is looked up when a pickup is built, so "Item" and "Energy" may be
    // registered after this call.
    engine::Resources::Register("Item_Spawn", [](engine::World& w) -> GameObject& { return OnlinePickup(w, "Item"); });
    engine::Resources::Register("Energy_Spawn",
                                [](engine::World& w) -> GameObject& { return OnlinePickup(w, "Energy"); });
}

} // namespace online
