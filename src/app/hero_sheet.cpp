/*
 * Builds a scene that lays the hero models out in a grid under a camera posed like the match's,
 * with a numbered title for each. The builder places models and titles once and pairs them up in
 * SheetLabels, which then moves the titles every frame to where the camera sees the models. The
 * titles live on a canvas and the heroes in the world, so that pairing is the only link between
 * them.
 */
#include "app/hero_sheet.h"

#include "fighter/hero_models.h"
#include "fighter/player_model.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/camera/image_enhancement.h"
#include "platform/camera/top_down_camera.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui_builder.h"

#include <string>
#include <vector>

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kColumns = 7;
constexpr float kColumnStep = 2.4f; ///< metres between heroes across
constexpr float kRowStep = 2.8f;    ///< metres between rows
// The match camera's default pose (match_scenes.cpp), so the sheet shows heroes at the size a match does.
constexpr float kCameraHeight = 16.0f;
constexpr float kCameraPitch = 72.0f;
constexpr float kCameraFov = 50.0f;

/// Keeps each hero's title under its feet, after the camera has taken its pose.
class SheetLabels : public engine::Component {
public:
    // Plain pointers, filled by BuildHeroSheet: each hero and its title must live as long as this
    // component does.
    std::vector<std::pair<engine::Transform*, engine::RectTransform*>> labels;

protected:
    void LateUpdate() override {
        const engine::Camera* camera = engine::Camera::main(world());
        if (!camera) {
            return;
        }
        for (auto& [hero, label] : labels) {
            // The point lies 0.7 m down z from the hero, toward the next row; the rows are 2.8 m
            // apart, so it stays 2.1 m short of that one.
            const Vec3 v = camera->WorldToViewportPoint(hero->position() + Vec3(0.0f, 0.0f, -0.7f));
            // Equal anchors pin the title to one point. The viewport position is already a
            // fraction of the screen, so it serves as the anchor at any resolution, and the
            // title's top-centre pivot hangs the text below it.
            label->anchorMin = label->anchorMax = Vec2(v.x, v.y);
        }
    }
};

void BuildHeroSheet(engine::World& w) {
    // Rounds up, so a part-filled last row counts: 15 heroes give (15 + 6) / 7 = 3 rows.
    const int rows = (fighter::kHeroCount + kColumns - 1) / kColumns;
    const Vec3 center(0.0f, 0.0f, 0.0f);

    GameObject& floor = w.CreateObject("Floor");
    // 7 columns of 2.4 m plus 40 make the floor 56.8 m across, which carries it well past the
    // outer heroes.
    floor.transform().SetLocalScale(Vec3(kColumns * kColumnStep + 40.0f, 1.0f, rows * kRowStep + 40.0f));
    auto& r = floor.AddComponent<engine::MeshRenderer>();
    r.mesh = engine::PrimitiveKind::Plane;
    // Has the same values as the match's "ground" material in arena_world.cpp under its own name;
    // a change to the look there has to be repeated here.
    engine::Material& ground = engine::Materials::Get("sheet_floor");
    ground.color = engine::Vec4(0.55f, 0.74f, 0.42f, 1.0f);
    ground.pattern = engine::SurfacePattern::Tiles;
    ground.patternScale = 2.0f;
    r.materials = {&ground};

    GameObject& cameraObject = w.CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = kCameraFov;
    auto& top = cameraObject.AddComponent<engine::TopDownCamera>();
    top.mapCenter = center;
    top.height = kCameraHeight;
    top.pitch = kCameraPitch;
    top.positionDamping = 0.0f;
    top.rotationDamping = 0.0f;
    cameraObject.AddComponent<engine::ImageEnhancement>();

    GameObject& canvas = w.CreateObject("Sheet Canvas");
    auto& rect = canvas.AddComponent<engine::RectTransform>();
    rect.anchorMin = Vec2(0.0f);
    rect.anchorMax = Vec2(1.0f);
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>().referenceResolution = Vec2(1920, 1080);
    auto& labels = canvas.AddComponent<SheetLabels>();

    GameObject& heroes = w.CreateObject("Heroes");
    for (int i = 0; i < fighter::kHeroCount; ++i) {
        const int row = i / kColumns, column = i % kColumns;
        // Centres the grid on `center`. Column 0 stands at (0 - 3) * 2.4 = -7.2 m and column 6 at
        // +7.2 m; with 3 rows, row 0 is at z = +2.8 and row 2 at -2.8. A part-filled last row
        // starts at the left and is not centred.
        const Vec3 at(center.x + (float(column) - 0.5f * float(kColumns - 1)) * kColumnStep, 0.0f,
                      center.z + (0.5f * float(rows - 1) - float(row)) * kRowStep);
        const engine::Template* model = engine::Resources::Load("Model " + std::to_string(i));
        if (!model) {
            // A hero without a model leaves a gap: place and number both come from `i`, so the
            // others keep theirs.
            continue;
        }
        // Turned a little toward the camera's right, so the weapon and the headgear's shape both show.
        GameObject& hero = engine::Instantiate(w, *model, at, engine::Yaw(160.0f), &heroes.transform());
        // Standing armed, as every fighter starts a match.
        if (auto* animator = hero.GetComponent<engine::Animator>()) {
            // The layer weight, the flag and the state started at time 0 go together, so the
            // heroes begin in the same pose at the same moment.
            animator->SetLayerWeight(1, 1.0f);
            animator->SetBool("Armed", true);
            animator->Play("Armed", 0, 0.0f);
        }
        GameObject& label =
            ui::build::TextNode(w, canvas.transform(), "Title", {.pivot = {0.5f, 1.0f}, .size = {260.0f, 40.0f}},
                                std::to_string(i) + " " + fighter::LookOf(i).title, 26)
                .gameObject();
        labels.labels.emplace_back(&hero.transform(), label.GetComponent<engine::RectTransform>());
    }
}

} // namespace

void RegisterHeroSheet() {
    // The models are looked up when the scene is built, so they must be registered by then or
    // their places stay empty.
    engine::SceneManager::Register("HeroSheet", BuildHeroSheet);
}

} // namespace game
