/*
 * Builds the objects that pickups, graves and projectiles are made from. RegisterPickupTemplates
 * sets up the shared materials and registers one builder per name. The builders follow one
 * pattern: the root carries what the game acts on, such as trigger, body and controller, while
 * child shapes carry the look. Moving effects sit on children, so spinning or bobbing never shifts
 * the root or its trigger.
 */
#include "match/pickup_templates.h"

#include "effects/flash_rim.h"
#include "effects/random_pivot.h"
#include "effects/rotators.h"
#include "effects/spinner.h"
#include "match/energy_physics_controller.h"
#include "match/item_controller.h"
#include "match/projectile_controller.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/resources.h"

namespace match {
namespace {

using engine::GameObject;
using engine::PrimitiveKind;
using engine::Vec3;
using engine::Vec4;

// Position and scale are relative to `parent`. The renderer points at the shared material instead
// of owning a copy, so recolouring that material changes every shape that uses it.
GameObject& Shape(engine::World& w, const char* name, engine::Transform& parent, Vec3 pos, Vec3 scale,
                  PrimitiveKind kind, const char* material) {
    GameObject& go = w.CreateObject(name, &parent);
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.mesh = kind;
    r.materials = {&engine::Materials::Get(material)};
    return go;
}

// The thrown weapon's look, shared by the pickup and the projectile: a hatchet. Returns the blade.
GameObject& Hatchet(engine::World& w, engine::Transform& parent) {
    // The blade is the part handed back because BuildItem adds a glint to it; BuildProjectile has
    // no use for the result.
    Shape(w, "Handle", parent, {0, 0, 0}, {0.07f, 0.55f, 0.07f}, PrimitiveKind::Cylinder, "weapon_wood");
    return Shape(w, "Blade", parent, {0.1f, 0.2f, 0}, {0.24f, 0.2f, 0.05f}, PrimitiveKind::Box, "weapon_metal");
}

// Sets the materials up under the names the builders pass to Shape; a name changed here must be
// changed there too.
void DefineMaterials() {
    engine::Materials::Get("weapon_wood").color = Vec4(0.58f, 0.38f, 0.2f, 1.0f);
    engine::Materials::Get("weapon_metal").color = Vec4(0.82f, 0.84f, 0.9f, 1.0f);
    engine::Material& ring = engine::Materials::Get("item_ring");
    ring.color = Vec4(1.0f, 0.85f, 0.2f, 1.0f);
    ring.emission = Vec4(1.0f, 0.8f, 0.2f, 0.6f);
    engine::Material& energy = engine::Materials::Get("energy");
    energy.color = Vec4(0.3f, 0.85f, 1.0f, 1.0f);
    energy.emission = Vec4(0.3f, 0.8f, 1.0f, 1.0f);
    energy.glow = 2.5f;
    energy.pulse = true;
    engine::Materials::Get("stone").color = Vec4(0.55f, 0.56f, 0.6f, 1.0f);
    engine::Materials::Get("stone_moss").color = Vec4(0.35f, 0.5f, 0.3f, 1.0f);
}

GameObject& BuildItem(engine::World& w) {
    GameObject& root = w.CreateObject("Item");
    root.SetLayer(engine::Layer::kItem);
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.SetTrigger(true);
    trigger.SetRadius(0.5f);
    // Radius 0.5 around a centre 0.5 up makes the trigger reach from the root's height to 1.0
    // above it, so the root belongs at ground level.
    trigger.SetCenter(Vec3(0.0f, 0.5f, 0.0f));
    root.AddComponent<ItemController>();
    Shape(w, "Ring", root.transform(), {0, 0.03f, 0}, {0.9f, 0.05f, 0.9f}, PrimitiveKind::Ring, "item_ring");
    // The weapon hangs from its own holder, which turns and bobs while the ring stays flat on the
    // ground.
    GameObject& show = w.CreateObject("Show", &root.transform());
    show.transform().SetLocalPosition(Vec3(0.0f, 0.55f, 0.0f));
    show.AddComponent<effects::RotateItem>().speed = 120.0f;
    show.AddComponent<effects::Bobber>();
    // The blade glints so a weapon on the floor catches the eye among the orbs.
    Hatchet(w, show.transform()).AddComponent<effects::FlashRim>().time = 0.6f;
    return root;
}

GameObject& BuildEnergy(engine::World& w) {
    GameObject& root = w.CreateObject("Energy");
    root.SetLayer(engine::Layer::kRestingOrb);
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.SetTrigger(true);
    trigger.SetRadius(0.45f);
    // The trigger is centred on the orb at 0.4, and its radius of 0.45 is well above the orb's own
    // size, so a fighter needn't touch the visible ball.
    trigger.SetCenter(Vec3(0.0f, 0.4f, 0.0f));
    root.AddComponent<EnergyController>();
    GameObject& orb = Shape(w, "Orb", root.transform(), {0, 0.4f, 0}, Vec3(0.28f), PrimitiveKind::Sphere, "energy");
    // The bobbing is on the orb itself, so the trigger around it stays where it is.
    orb.AddComponent<effects::Bobber>().amplitude = 0.08f;
    return root;
}

GameObject& BuildPlayerEnergy(engine::World& w) {
    GameObject& root = w.CreateObject("PlayerEnergy");
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.SetTrigger(true);
    trigger.SetRadius(0.3f);
    // The body lets physics move this orb, whereas the one from BuildEnergy has none and lies
    // where it was spawned.
    root.AddComponent<engine::Rigidbody>();
    root.AddComponent<EnergyPhysicsController>();
    Shape(w, "Orb", root.transform(), {0, 0.15f, 0}, Vec3(0.28f), PrimitiveKind::Sphere, "energy");
    return root;
}

// No collider is added, so a grave neither blocks fighters nor sets off triggers. The lean is on a
// child, which leaves the root free for the rising tween in SpawnStone.
GameObject& BuildStone(engine::World& w) {
    GameObject& root = w.CreateObject("Stone");
    // Each stone leans its own way, so a field of graves never stands in rows.
    GameObject& tilt = w.CreateObject("Tilt", &root.transform());
    tilt.AddComponent<effects::RandomPivot>();
    Shape(w, "Slab", tilt.transform(), {0, 0.45f, 0}, {0.6f, 0.9f, 0.18f}, PrimitiveKind::Box, "stone");
    // For a unit box the slab reaches from 0 to 0.9, so the top is centred on its upper edge.
    Shape(w, "Top", tilt.transform(), {0, 0.9f, 0}, {0.6f, 0.18f, 0.6f}, PrimitiveKind::Cylinder, "stone");
    // Attached to the root and not to the tilt, so the mound stays level however the stone leans.
    Shape(w, "Mound", root.transform(), {0, 0.02f, 0.35f}, {0.8f, 0.12f, 0.9f}, PrimitiveKind::Sphere, "stone_moss");
    return root;
}

GameObject& BuildProjectile(engine::World& w) {
    GameObject& root = w.CreateObject("Projectile");
    root.SetLayer(engine::Layer::kProjectile);
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.SetTrigger(true);
    trigger.SetRadius(0.25f);
    auto& rb = root.AddComponent<engine::Rigidbody>();
    // Without gravity the weapon keeps its height instead of dropping along its flight.
    rb.useGravity = false;
    root.AddComponent<engine::AudioSource>();
    auto& projectile = root.AddComponent<ProjectileController>();
    projectile.impactClip = engine::AudioClips::Get("impact");
    projectile.axeClip = engine::AudioClips::Get("axe_throw");
    GameObject& head = w.CreateObject("Head", &root.transform());
    // The spin turns only the head, so the root keeps its flight heading.
    head.AddComponent<effects::RotatePivot>().speed = 900.0f;
    Hatchet(w, head.transform());
    // Gives the controller access to the visible part; the object itself stays a child of the
    // root.
    projectile.head = &head;
    return root;
}

} // namespace

// The names are the keys these builders are found under, so a lookup must use the same spelling.
// Materials come first so that their colours are in place before any builder can run.
void RegisterPickupTemplates() {
    DefineMaterials();
    engine::Resources::Register("Item", BuildItem);
    engine::Resources::Register("Energy", BuildEnergy);
    engine::Resources::Register("PlayerEnergy", BuildPlayerEnergy);
    engine::Resources::Register("Stone", BuildStone);
    engine::Resources::Register("Projectile", BuildProjectile);
}

} // namespace match
