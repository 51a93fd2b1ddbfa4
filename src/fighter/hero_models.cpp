// The procedural hero models. Each hero is a small figure of primitives with its own build, colours,
// headgear and weapon, so a player tells them apart at a glance on a phone screen.
#include "fighter/hero_models.h"

#include "fighter/hero_rig.h"
#include "fighter/player_model.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/scene/resources.h"

#include <string>

namespace fighter {
namespace {

using engine::GameObject;
using engine::PrimitiveKind;
using engine::Vec3;
using engine::Vec4;

// HeroLook keeps its headgear, weapon and back as plain int, and the values of these three enums
// are what those fields hold. kNone has no case in BuildHeadgear and falls to the default, which
// adds nothing.
enum Headgear { kNone, kHelmet, kHorns, kHood, kCrown, kTopHat, kMohawk, kBandana };
// kBone has no case of its own in BuildWeapon: the default branch builds it. A weapon added here
// without a case there would therefore also come out as a bone.
enum Weapon { kAxe, kHammer, kKnife, kSpear, kStar, kBoomerang, kBone };
// kBare falls to the default in BuildBack and adds no part.
enum Back { kBare, kCape, kPack, kPads };

// Seen from above a hero is a head, a pair of shoulders and a back, so those carry the differences: each
// outfit has a hue or a shade of its own, the headgear and what rides on the back (cape, pack, shoulder pads)
// change the outline, and the accent colours the headgear so it reads against the outfit.
constexpr HeroLook kLooks[kHeroCount] = {
    {"Brawler",
     {0.85f, 0.20f, 0.18f},
     {0.95f, 0.80f, 0.25f},
     {0.96f, 0.78f, 0.62f},
     1.00f,
     1.00f,
     kBandana,
     kAxe,
     false,
     kBare},
    {"Scout",
     {0.25f, 0.60f, 0.95f},
     {0.95f, 0.95f, 0.95f},
     {0.90f, 0.70f, 0.55f},
     0.90f,
     0.95f,
     kNone,
     kKnife,
     true,
     kPack},
    {"Woodsman",
     {0.30f, 0.62f, 0.25f},
     {0.55f, 0.35f, 0.20f},
     {0.85f, 0.65f, 0.50f},
     1.10f,
     1.05f,
     kHood,
     kAxe,
     false,
     kPack},
    {"Viking",
     {0.55f, 0.38f, 0.22f},
     {0.85f, 0.85f, 0.80f},
     {0.98f, 0.80f, 0.65f},
     1.20f,
     1.05f,
     kHorns,
     kHammer,
     false,
     kPads},
    {"Ninja",
     {0.12f, 0.12f, 0.16f},
     {0.85f, 0.15f, 0.20f},
     {0.95f, 0.80f, 0.65f},
     0.90f,
     0.95f,
     kHood,
     kStar,
     false,
     kBare},
    {"Knight",
     {0.72f, 0.74f, 0.80f},
     {0.20f, 0.35f, 0.85f},
     {0.95f, 0.78f, 0.62f},
     1.10f,
     1.05f,
     kHelmet,
     kSpear,
     false,
     kPads},
    {"Princess",
     {0.95f, 0.45f, 0.70f},
     {0.98f, 0.85f, 0.30f},
     {0.98f, 0.84f, 0.72f},
     0.85f,
     0.95f,
     kCrown,
     kStar,
     true,
     kCape},
    {"Punk",
     {0.60f, 0.85f, 0.15f},
     {0.95f, 0.20f, 0.75f},
     {0.92f, 0.74f, 0.60f},
     0.95f,
     1.00f,
     kMohawk,
     kKnife,
     false,
     kBare},
    {"Magician",
     {0.50f, 0.20f, 0.75f},
     {0.95f, 0.90f, 0.40f},
     {0.95f, 0.80f, 0.68f},
     0.95f,
     1.05f,
     kTopHat,
     kBoomerang,
     false,
     kCape},
    {"Caveman",
     {0.80f, 0.62f, 0.38f},
     {0.40f, 0.25f, 0.15f},
     {0.85f, 0.62f, 0.45f},
     1.25f,
     0.95f,
     kNone,
     kBone,
     false,
     kBare},
    {"Huntress",
     {0.42f, 0.48f, 0.20f},
     {0.90f, 0.50f, 0.20f},
     {0.80f, 0.58f, 0.42f},
     0.90f,
     1.00f,
     kBandana,
     kSpear,
     true,
     kPack},
    {"Miner",
     {0.20f, 0.30f, 0.75f},
     {0.98f, 0.80f, 0.10f},
     {0.92f, 0.72f, 0.58f},
     1.15f,
     0.95f,
     kHelmet,
     kHammer,
     false,
     kPack},
    {"Pirate",
     {0.45f, 0.08f, 0.12f},
     {0.95f, 0.95f, 0.90f},
     {0.90f, 0.70f, 0.55f},
     1.05f,
     1.00f,
     kBandana,
     kBoomerang,
     false,
     kBare},
    {"Samurai",
     {0.28f, 0.20f, 0.55f},
     {0.90f, 0.20f, 0.15f},
     {0.95f, 0.82f, 0.68f},
     1.00f,
     1.00f,
     kHelmet,
     kKnife,
     false,
     kPads},
    {"Queen",
     {0.08f, 0.55f, 0.42f},
     {0.98f, 0.85f, 0.30f},
     {0.75f, 0.52f, 0.38f},
     0.90f,
     1.00f,
     kCrown,
     kAxe,
     true,
     kCape},
    {"Barbarian",
     {0.70f, 0.30f, 0.12f},
     {0.80f, 0.80f, 0.75f},
     {0.90f, 0.66f, 0.50f},
     1.30f,
     1.10f,
     kNone,
     kAxe,
     false,
     kPads},
    {"Rogue",
     {0.45f, 0.15f, 0.40f},
     {0.60f, 0.90f, 0.95f},
     {0.90f, 0.75f, 0.62f},
     0.90f,
     1.00f,
     kHood,
     kKnife,
     true,
     kCape},
    {"Gentleman",
     {0.42f, 0.42f, 0.46f},
     {0.10f, 0.10f, 0.12f},
     {0.95f, 0.80f, 0.68f},
     0.95f,
     1.05f,
     kTopHat,
     kHammer,
     false,
     kBare},
    {"Rocker",
     {0.95f, 0.55f, 0.10f},
     {0.15f, 0.15f, 0.15f},
     {0.93f, 0.76f, 0.62f},
     1.00f,
     1.00f,
     kMohawk,
     kBone,
     false,
     kBare},
    {"Paladin",
     {0.95f, 0.94f, 0.88f},
     {0.95f, 0.70f, 0.15f},
     {0.95f, 0.80f, 0.66f},
     1.15f,
     1.10f,
     kHelmet,
     kHammer,
     false,
     kCape},
    {"Shaman",
     {0.15f, 0.65f, 0.68f},
     {0.95f, 0.35f, 0.35f},
     {0.70f, 0.48f, 0.34f},
     1.05f,
     1.00f,
     kHorns,
     kBoomerang,
     true,
     kBare},
};

// Materials are looked up by hero and part, for example "hero3_skin", so recolouring a part of one
// hero does not touch the others. The colour is written on every call, not just the first, so
// building a hero again puts its table colours back.
engine::Material& HeroMaterial(int hero, const char* part, const float rgb[3]) {
    engine::Material& m = engine::Materials::Get("hero" + std::to_string(hero) + "_" + part);
    m.color = Vec4(rgb[0], rgb[1], rgb[2], 1.0f);
    return m;
}

// Adds a visible primitive under a parent, with position and scale local to that parent. The scale
// sits on the part's own transform and would stretch whatever was attached beneath it, so limbs
// and weapons hang from unscaled joints instead. The renderer keeps the material by pointer, so
// the material has to outlive the part.
GameObject& Part(engine::World& w, const char* name, engine::Transform& parent, Vec3 pos, Vec3 scale,
                 PrimitiveKind kind, engine::Material* material) {
    GameObject& go = w.CreateObject(name, &parent);
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.mesh = kind;
    r.materials = {material};
    return go;
}

// An empty pivot with no mesh and no scale. Turning it swings everything below it around its
// origin, which is why the limb meshes are placed away from that origin.
GameObject& Joint(engine::World& w, const char* name, engine::Transform& parent, Vec3 pos) {
    GameObject& go = w.CreateObject(name, &parent);
    go.transform().SetLocalPosition(pos);
    return go;
}

// The weapon shape of a hero, under `parent`, with the blade pointing up the local y axis.
void BuildWeapon(engine::World& w, engine::Transform& parent, int weapon, engine::Material* metal,
                 engine::Material* wood) {
    // Offsets are measured from the grip at the parent's origin, so the same shape serves in the
    // hand, on the back and lodged in a struck body; only the parent's rotation differs.
    switch (weapon) {
    case kAxe:
        Part(w, "Handle", parent, {0, 0.2f, 0}, {0.06f, 0.5f, 0.06f}, PrimitiveKind::Cylinder, wood);
        Part(w, "Blade", parent, {0.1f, 0.4f, 0}, {0.22f, 0.2f, 0.04f}, PrimitiveKind::Box, metal);
        break;
    case kHammer:
        Part(w, "Handle", parent, {0, 0.2f, 0}, {0.06f, 0.5f, 0.06f}, PrimitiveKind::Cylinder, wood);
        Part(w, "Head", parent, {0, 0.45f, 0}, {0.3f, 0.16f, 0.16f}, PrimitiveKind::Box, metal);
        break;
    case kKnife:
        Part(w, "Grip", parent, {0, 0.05f, 0}, {0.05f, 0.12f, 0.05f}, PrimitiveKind::Cylinder, wood);
        Part(w, "Blade", parent, {0, 0.22f, 0}, {0.06f, 0.25f, 0.02f}, PrimitiveKind::Cone, metal);
        break;
    case kSpear:
        Part(w, "Shaft", parent, {0, 0.3f, 0}, {0.04f, 0.8f, 0.04f}, PrimitiveKind::Cylinder, wood);
        Part(w, "Tip", parent, {0, 0.75f, 0}, {0.08f, 0.18f, 0.08f}, PrimitiveKind::Cone, metal);
        break;
    case kStar:
        Part(w, "Star", parent, {0, 0.15f, 0}, {0.3f, 0.3f, 0.04f}, PrimitiveKind::Ring, metal);
        break;
    // Two crossed boxes form the elbow. Both wings are wood, so the metal material goes unused for
    // this weapon.
    case kBoomerang:
        Part(w, "WingA", parent, {0.08f, 0.15f, 0}, {0.08f, 0.32f, 0.03f}, PrimitiveKind::Box, wood);
        Part(w, "WingB", parent, {-0.06f, 0.28f, 0}, {0.3f, 0.08f, 0.03f}, PrimitiveKind::Box, wood);
        break;
    default:
        Part(w, "Bone", parent, {0, 0.2f, 0}, {0.07f, 0.45f, 0.07f}, PrimitiveKind::Capsule, wood);
        break;
    }
}

// Offsets are measured from the head joint, which is the centre of the face. They are not scaled
// by the hero's build because the face has the same size for each hero. The hood and the cap under
// the horns take the outfit colour, while the other pieces take the accent.
void BuildHeadgear(engine::World& w, engine::Transform& head, int headgear, engine::Material* accent,
                   engine::Material* outfit) {
    switch (headgear) {
    case kHelmet:
        Part(w, "Helmet", head, {0, 0.08f, 0}, {0.46f, 0.3f, 0.46f}, PrimitiveKind::Sphere, accent);
        break;
    case kHorns:
        Part(w, "Cap", head, {0, 0.1f, 0}, {0.44f, 0.2f, 0.44f}, PrimitiveKind::Sphere, outfit);
        Part(w, "HornL", head, {-0.22f, 0.22f, 0}, {0.08f, 0.26f, 0.08f}, PrimitiveKind::Cone, accent);
        Part(w, "HornR", head, {0.22f, 0.22f, 0}, {0.08f, 0.26f, 0.08f}, PrimitiveKind::Cone, accent);
        break;
    case kHood:
        // Moved back by 0.05 so that the larger sphere does not swallow the face: with spheres one
        // unit across, the hood ends at 0.25 - 0.05 = 0.2 in front of the joint, level with the
        // face.
        Part(w, "Hood", head, {0, 0.06f, -0.05f}, {0.5f, 0.48f, 0.5f}, PrimitiveKind::Sphere, outfit);
        break;
    case kCrown:
        Part(w, "Crown", head, {0, 0.24f, 0}, {0.3f, 0.12f, 0.3f}, PrimitiveKind::Ring, accent);
        break;
    case kTopHat:
        Part(w, "Brim", head, {0, 0.2f, 0}, {0.5f, 0.03f, 0.5f}, PrimitiveKind::Cylinder, accent);
        Part(w, "Crown", head, {0, 0.4f, 0}, {0.3f, 0.36f, 0.3f}, PrimitiveKind::Cylinder, accent);
        break;
    case kMohawk:
        Part(w, "Mohawk", head, {0, 0.24f, 0}, {0.06f, 0.18f, 0.36f}, PrimitiveKind::Box, accent);
        break;
    case kBandana:
        Part(w, "Bandana", head, {0, 0.1f, 0}, {0.44f, 0.12f, 0.44f}, PrimitiveKind::Cylinder, accent);
        break;
    default:
        break;
    }
}

// What rides on the back, under the torso joint: it widens or lengthens the outline seen from above.
void BuildBack(engine::World& w, engine::Transform& torso, const HeroLook& look, engine::Material* accent) {
    // Offsets and sizes follow the build sideways and upwards, but the distance behind the torso
    // is fixed, because the chest has the same depth of 0.32 for each hero.
    const float wd = look.width, ht = look.height;
    switch (look.back) {
    case kCape: {
        GameObject& cape =
            Part(w, "Cape", torso, {0, 0.2f * ht, -0.2f}, {0.56f * wd, 0.95f * ht, 0.04f}, PrimitiveKind::Box, accent);
        cape.transform().SetLocalRotation(engine::Euler(-12.0f, 0.0f, 0.0f));
        break;
    }
    case kPack:
        Part(w, "Pack", torso, {0, 0.38f * ht, -0.26f}, {0.36f * wd, 0.42f * ht, 0.2f}, PrimitiveKind::Box, accent);
        break;
    case kPads:
        // Only the position follows the build; the pads keep their size. For the Barbarian, with
        // width 1.30 and height 1.10, they sit at x -0.39 and 0.39 and at y 0.682.
        Part(w, "PadL", torso, {-0.3f * wd, 0.62f * ht, 0}, {0.3f, 0.18f, 0.3f}, PrimitiveKind::Sphere, accent);
        Part(w, "PadR", torso, {0.3f * wd, 0.62f * ht, 0}, {0.3f, 0.18f, 0.3f}, PrimitiveKind::Sphere, accent);
        break;
    default:
        break;
    }
}

// Builds one hero from its row in kLooks; the index is not checked and must be from 0 to
// kHeroCount - 1. The joints form a tree: the hips carry the legs and the torso, and the torso
// carries the head, the arms and whatever is on the back. Leaning the hips thus moves the whole
// figure, while turning the torso leaves the legs alone. Along the way the joints are handed to
// HeroRig, and the weapon, shield and hit objects to PlayerModel.
GameObject& BuildHero(engine::World& w, int hero) {
    const HeroLook& look = kLooks[hero];
    engine::Material* skin = &HeroMaterial(hero, "skin", look.skin);
    engine::Material* outfit = &HeroMaterial(hero, "outfit", look.outfit);
    engine::Material* accent = &HeroMaterial(hero, "accent", look.accent);
    // These colours are the same for each hero, but the materials made from them are still
    // separate per hero, because HeroMaterial puts the hero's number in the name.
    static const float kMetal[3] = {0.78f, 0.80f, 0.85f};
    static const float kWood[3] = {0.55f, 0.36f, 0.20f};
    static const float kBlood[3] = {0.80f, 0.05f, 0.08f};
    engine::Material* metal = &HeroMaterial(hero, "metal", kMetal);
    engine::Material* wood = &HeroMaterial(hero, "wood", kWood);
    engine::Material* blood = &HeroMaterial(hero, "hit", kBlood);

    GameObject& root = w.CreateObject("Model " + std::to_string(hero));
    auto& model = root.AddComponent<PlayerModel>();
    // One animator serves both components. It supplies the states and their timing, and HeroRig
    // turns those into joint rotations in its LateUpdate.
    auto& animator = root.AddComponent<engine::Animator>("fighter");
    root.AddComponent<engine::AudioSource>();
    auto& rig = root.AddComponent<HeroRig>();
    model.female = look.female;
    model.animator = &animator;
    rig.animator = &animator;

    const float wd = look.width;
    const float ht = look.height;
    // The rig needs this height as well as the joint: on each posed frame it places the hips at
    // hipsHeight less the pose's drop, so a height changed on the joint alone would be
    // overwritten. For the Knight, with height 1.05, it is 0.945.
    rig.hipsHeight = 0.9f * ht;
    GameObject& hips = Joint(w, "Hips", root.transform(), {0, rig.hipsHeight, 0});
    rig.hips = &hips.transform();
    // Left is negative x throughout the figure. Each leg is a single piece without a knee, and the
    // rig turns this joint rather than the mesh.
    GameObject& legL = Joint(w, "LegL", hips.transform(), {-0.14f * wd, 0, 0});
    GameObject& legR = Joint(w, "LegR", hips.transform(), {0.14f * wd, 0, 0});
    // The centre lies 0.42 below the joint for a length of 0.85, so the leg swings from its upper
    // end. With a capsule one unit tall it reaches 0.845 times the height factor below the hips,
    // which stand at 0.9, leaving the foot just above the ground.
    Part(w, "ThighL", legL.transform(), {0, -0.42f * ht, 0}, {0.2f * wd, 0.85f * ht, 0.22f}, PrimitiveKind::Capsule,
         outfit);
    Part(w, "ThighR", legR.transform(), {0, -0.42f * ht, 0}, {0.2f * wd, 0.85f * ht, 0.22f}, PrimitiveKind::Capsule,
         outfit);
    rig.legL = &legL.transform();
    rig.legR = &legR.transform();

    GameObject& torso = Joint(w, "Torso", hips.transform(), {0, 0.05f, 0});
    rig.torso = &torso.transform();
    GameObject& chest = Part(w, "Chest", torso.transform(), {0, 0.32f * ht, 0}, {0.52f * wd, 0.62f * ht, 0.32f},
                             look.female ? PrimitiveKind::Capsule : PrimitiveKind::Box, outfit);
    // Part has just added a renderer to the chest, so this lookup finds one. The model's render is
    // the chest alone, not the other parts.
    model.render = chest.GetComponent<engine::MeshRenderer>();
    // Slightly larger than the chest in width and depth, 0.54 against 0.52 and 0.34 against 0.32,
    // so the belt shows around it instead of sharing its surfaces.
    Part(w, "Belt", torso.transform(), {0, 0.04f, 0}, {0.54f * wd, 0.08f, 0.34f}, PrimitiveKind::Box, accent);
    BuildBack(w, torso.transform(), look, accent);

    GameObject& head = Joint(w, "Head", torso.transform(), {0, 0.78f * ht, 0});
    rig.head = &head.transform();
    // A fixed size for each hero, which the eyes, the headgear and the head's hit markers all
    // count on with their unscaled offsets.
    Part(w, "Face", head.transform(), {0, 0, 0}, {0.4f, 0.4f, 0.4f}, PrimitiveKind::Sphere, skin);
    static const float kEyes[3] = {0.08f, 0.08f, 0.1f};
    engine::Material* eyes = &HeroMaterial(hero, "eyes", kEyes);
    // The eye centres lie almost exactly on the face's surface: 0.08, 0.03 and 0.18 squared add up
    // to 0.0397, against 0.04 for a radius of 0.2. About half of each eye therefore sticks out.
    // Positive z is the front of the figure.
    Part(w, "EyeL", head.transform(), {-0.08f, 0.03f, 0.18f}, {0.06f, 0.08f, 0.04f}, PrimitiveKind::Sphere, eyes);
    Part(w, "EyeR", head.transform(), {0.08f, 0.03f, 0.18f}, {0.06f, 0.08f, 0.04f}, PrimitiveKind::Sphere, eyes);
    BuildHeadgear(w, head.transform(), look.headgear, accent, outfit);

    // The shoulders follow the build, but the arms below them do not: sleeves, hands and grip use
    // the same offsets for each hero, so a tall hero has no longer reach than a short one.
    GameObject& armL = Joint(w, "ArmL", torso.transform(), {-0.33f * wd, 0.58f * ht, 0});
    GameObject& armR = Joint(w, "ArmR", torso.transform(), {0.33f * wd, 0.58f * ht, 0});
    rig.armL = &armL.transform();
    rig.armR = &armR.transform();
    Part(w, "SleeveL", armL.transform(), {0, -0.28f, 0}, {0.16f, 0.6f, 0.16f}, PrimitiveKind::Capsule, outfit);
    Part(w, "SleeveR", armR.transform(), {0, -0.28f, 0}, {0.16f, 0.6f, 0.16f}, PrimitiveKind::Capsule, outfit);
    Part(w, "HandL", armL.transform(), {0, -0.6f, 0}, {0.14f, 0.14f, 0.14f}, PrimitiveKind::Sphere, skin);
    Part(w, "HandR", armR.transform(), {0, -0.6f, 0}, {0.14f, 0.14f, 0.14f}, PrimitiveKind::Sphere, skin);

    // The held weapon: attackRoot is the hand's grip; attackPoint is the weapon in it.
    GameObject& attackRoot = Joint(w, "AttackRoot", armR.transform(), {0, -0.62f, 0.04f});
    // Weapons are built pointing up, and the arm hangs down. This quarter turn about x brings the
    // weapon's up axis to the front, so it points forward out of a lowered hand.
    attackRoot.transform().SetLocalRotation(engine::Euler(90.0f, 0.0f, 0.0f));
    // Sits exactly on the grip with no rotation of its own; the turn stays on attackRoot, so the
    // held weapon can be shown or hidden without disturbing the grip.
    GameObject& attackPoint = Joint(w, "AttackPoint", attackRoot.transform(), {0, 0, 0});
    BuildWeapon(w, attackPoint.transform(), look.weapon, metal, wood);
    model.attackRoot = &attackRoot;
    model.attackPoint = &attackPoint;

    // The spare weapon rides on the back.
    GameObject& reloadRoot = Joint(w, "ReloadRoot", torso.transform(), {0.1f, 0.35f * ht, -0.2f});
    // The roll lays the spare weapon slantwise across the back. Its joint is at z -0.2, behind the
    // chest, whose back face is at -0.16.
    reloadRoot.transform().SetLocalRotation(engine::Euler(0.0f, 0.0f, 35.0f));
    BuildWeapon(w, reloadRoot.transform(), look.weapon, metal, wood);
    model.reloadRoot = &reloadRoot;

    // Optional extras, hidden in matches.
    GameObject& shield =
        Part(w, "Shield", armL.transform(), {0, -0.45f, 0.12f}, {0.4f, 0.4f, 0.05f}, PrimitiveKind::Cylinder, accent);
    // Still active when the builder returns; only the hit markers below are switched off here.
    model.shieldRoot = &shield;

    // Where the killing weapon sticks: a splash and the weapon lodged in the struck part.
    auto marker = [&](const char* name, engine::Transform& parent, Vec3 pos) -> GameObject* {
        // A child of the struck joint, so the splash and the lodged weapon follow the head or the
        // torso as the body falls.
        GameObject& m = Joint(w, name, parent, pos);
        Part(w, "Splash", m.transform(), {0, 0, 0}, {0.18f, 0.18f, 0.06f}, PrimitiveKind::Sphere, blood);
        GameObject& lodged = Joint(w, "Lodged", m.transform(), {0, 0, 0});
        // The sign of z tells front from back: a marker at 0.2 tilts the weapon by 70 degrees and
        // one at -0.2 by -70, so it leans out on the side that was struck. A marker at exactly 0
        // would count as the back.
        lodged.transform().SetLocalRotation(engine::Euler(pos.z > 0.0f ? 70.0f : -70.0f, 0.0f, 0.0f));
        BuildWeapon(w, lodged.transform(), look.weapon, metal, wood);
        return &m;
    };
    model.hitHeadFront = marker("HitHeadFront", head.transform(), {0, 0.05f, 0.2f});
    model.hitHeadBack = marker("HitHeadBack", head.transform(), {0, 0.05f, -0.2f});
    // The body markers lie at 0.17, just outside the chest's half depth of 0.16, so the splash is
    // not buried inside. Their height follows the build as the chest does.
    model.hitBodyFront = marker("HitBodyFront", torso.transform(), {0, 0.35f * ht, 0.17f});
    model.hitBodyBack = marker("HitBodyBack", torso.transform(), {0, 0.35f * ht, -0.17f});
    // The markers start hidden, otherwise a new model would already show its wounds. The list
    // reads the fields filled just above, so the loop has to come after them.
    for (GameObject* m : {model.hitHeadFront, model.hitHeadBack, model.hitBodyFront, model.hitBodyBack}) {
        m->SetActive(false);
    }

    // The remainder is taken before the addition, so the result runs from 1 to 3 and the heroes
    // share three grunts in turn: hero 0 gets grunt_1, hero 4 gets grunt_2 and hero 20 gets
    // grunt_3.
    model.gruntClip = engine::AudioClips::Get("grunt_" + std::to_string(1 + hero % 3));
    model.bloodClip = engine::AudioClips::Get("blood_hit");
    model.deathClips = {engine::AudioClips::Get("death_1"), engine::AudioClips::Get("death_2"),
                        engine::AudioClips::Get("death_3")};
    // The model and the rig hold plain pointers into this tree, so a joint or marker destroyed
    // separately would leave them dangling.
    return root;
}

} // namespace

// The index is not checked and must be from 0 to kHeroCount - 1. The reference points into the
// constant table, so it stays valid for the whole run.
const HeroLook& LookOf(int hero) {
    return kLooks[hero];
}

// Hands over a builder per hero rather than a finished model; the figure is made when a builder is
// called with a world.
void RegisterHeroModels() {
    for (int i = 0; i < kHeroCount; ++i) {
        // The index is captured by value, since the builder can run long after the loop variable
        // is gone. The name matches the one BuildHero gives the root, so "Model 7" builds an
        // object called "Model 7".
        engine::Resources::Register("Model " + std::to_string(i),
                                    [i](engine::World& w) -> GameObject& { return BuildHero(w, i); });
    }
}

} // namespace fighter
