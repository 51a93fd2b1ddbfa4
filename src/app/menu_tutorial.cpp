/*
 * Sets up the playable-looking demo behind the menu's tutorial: two fighters, five script points,
 * a floor, a camera and a guide popup. BuildTutorial creates the TutorialManager, and the helpers
 * supply the objects it points to; the menu then gets pointers to the manager and the popup. The
 * fighters and the popup start inactive and the camera disabled, so they stay out of the way until
 * the tutorial is opened. Points, floor and camera are placed relative to kDemo, so changing that
 * constant moves the demo as a whole.
 */
#include "app/menu_tutorial.h"

#include "app/match_scenes.h"
#include "bots/tutorial_ai.h"
#include "fighter/character_animator.h"
#include "fighter/fighter_templates.h"
#include "fighter/player_model.h"
#include "frontend/main_menu.h"
#include "frontend/tutorial_manager.h"
#include "match/game_manager.h"
#include "platform/audio/audio_clips.h"
#include "platform/camera/camera.h"
#include "platform/camera/follow_camera.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/resources.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui_builder.h"

#include <string>

namespace game {
namespace {

using namespace ui::build;
using engine::GameObject;
using engine::Vec3;

/// The demo's floor lies east of the stage, out of the menu camera's view.
const Vec3 kDemo{24.0f, 0.0f, 0.0f};

// Makes an empty marker object that the script uses as a place and a heading. `offset` counts from
// kDemo: P1's (-4, 0, 2) becomes (20, 0, 2).
engine::Transform& Point(engine::World& w, engine::Transform& parent, const char* name, Vec3 offset, float yaw) {
    GameObject& go = w.CreateObject(name, &parent);
    go.transform().SetPositionAndRotation(kDemo + offset, engine::Yaw(yaw));
    return go.transform();
}

// BuildTutorial calls this first, so the pool and the match manager already exist when the
// fighters are built. The manager is marked as a tutorial before it receives its pickups and
// sounds.
void BuildPool(engine::World& w) {
    w.CreateObject("Creator").AddComponent<engine::ObjectPool>("Creator");
    auto& gm = w.CreateObject("GameManager").AddComponent<match::GameManager>();
    gm.isTutorial = true;
    GivePickupsAndSounds(gm);
}

// A demo fighter: a bot's body walked by its agent, with a hero model, hidden until the tutorial runs.
bots::TutorialAI& BuildDemoFighter(engine::World& w, const char* name, const char* model, engine::Transform& at) {
    // The callback puts the TutorialAI on the body as part of the build; the lookup below relies
    // on that and uses the pointer without a null check.
    GameObject& root = fighter::BuildFighter(w, true, [](GameObject& go) { go.AddComponent<bots::TutorialAI>(); });
    root.name = name;
    root.transform().SetPositionAndRotation(at.position(), at.rotation());
    auto* ai = root.GetComponent<bots::TutorialAI>();
    // `name` does double duty: it is the object's name and also the localization term for the
    // fighter's record.
    ai->record.name = engine::Localization::Get(name);
    // If the template does not load, the fighter is still built and returned, only without a model
    // child and with ai->model left at its initial value.
    if (const engine::Template* tmpl = engine::Resources::Load(model)) {
        GameObject& look = engine::Instantiate(w, *tmpl, at.position(), at.rotation(), &root.transform());
        ai->model = look.GetComponent<fighter::PlayerModel>();
    }
    // Deactivated last, when the agent, the record and the model are in place.
    root.SetActive(false);
    return *ai;
}

// A patch of arena grass under the demo, so it reads as a match rather than the menu's backdrop.
void BuildFloor(engine::World& w) {
    engine::Material& grass = engine::Materials::Get("tutorial_floor");
    grass.color = engine::Vec4(0.55f, 0.78f, 0.42f, 1.0f);
    GameObject& floor = w.CreateObject("Tutorial Floor");
    // The centre comes to (29, 0.01, 1), slightly above the y = 0 on which the script points lie.
    floor.transform().SetLocalPosition(kDemo + Vec3(5.0f, 0.01f, 1.0f));
    floor.transform().SetLocalScale(Vec3(24.0f, 1.0f, 22.0f));
    auto& look = floor.AddComponent<engine::MeshRenderer>();
    look.mesh = engine::PrimitiveKind::Plane;
    look.materials = {&grass};
}

engine::Camera& BuildCamera(engine::World& w) {
    GameObject& go = w.CreateObject("Tutorial Camera");
    // The view direction is the camera's own offset negated, so it starts out looking straight at
    // kDemo: (24, 9, -7) plus (0, -9, 7) is (24, 0, 0). Change both vectors together to keep that
    // aim.
    go.transform().SetPositionAndRotation(kDemo + Vec3(0.0f, 9.0f, -7.0f), engine::LookRotation(Vec3(0, -9, 7)));
    auto& camera = go.AddComponent<engine::Camera>();
    camera.fieldOfView = 45.0f;
    camera.depth = 1;
    camera.SetEnabled(false);
    auto& follow = go.AddComponent<engine::FollowCamera>();
    follow.offset = Vec3(2.0f, 10.0f, -8.5f);
    return camera;
}

// One of the match's on-screen buttons, drawn as it is in a match and lit while its page explains it.
GameObject& Highlight(engine::World& w, engine::Transform& parent, const char* name, const char* term, float x, float y,
                      float size) {
    // The ring is 36 units larger than the face, which leaves a gold rim of 18 all round: a face
    // of 200 gets a ring of 236. The face is a child of the ring, so switching the returned ring
    // off hides both. Negative x moves in from the right edge.
    GameObject& ring = Node(w, parent, name, {.anchor = {1, 0}, .position = {x, y}, .size = {size + 36, size + 36}});
    Paint(ring, kGold, "circle");
    GameObject& face = Node(w, ring.transform(), "Face", {.size = {size, size}});
    Paint(face, kSlot, "circle");
    Label(face, engine::Localization::Get(term), 34, kGold);
    return ring;
}

// Puts the Popup together by hand, with a panel docked 30 units below the top edge and 230 high,
// so the rest of the screen stays free for the demo. It also fills in the manager's pages,
// counter, highlights and close button, so the manager must exist before this is called.
void BuildGuidePopup(engine::World& w, engine::Transform& top, frontend::MainMenu& menu,
                     frontend::TutorialManager& tutorial) {
    GameObject& root = Fill(w, top, "Guide Popup");
    engine::Transform& t = root.transform();
    auto& popup = root.AddComponent<engine::Popup>();
    GameObject& panel =
        Node(w, t, "Guide Panel", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -30}, .size = {1300, 230}});
    Paint(panel, kPanel, "rounded");
    TextNode(w, panel.transform(), "Title", {.anchor = {0.5f, 1}, .position = {0, -40}, .size = {900, 60}},
             engine::Localization::Get("Tutorial_Title"), 48, kGold);
    // Pages share one place and start inactive; their order in `images` is the reading order.
    for (int n = 1; n <= 3; ++n) {
        const std::string term = "Tutorial_Page" + std::to_string(n);
        GameObject& page = Node(w, panel.transform(), "Page", {.position = {0, -30}, .size = {1200, 110}});
        Label(page, engine::Localization::Get(term), 38);
        page.SetActive(false);
        tutorial.images.push_back(&page);
    }
    tutorial.page = &TextNode(w, panel.transform(), "Page Counter",
                              {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-30, -20}, .size = {140, 60}}, "", 36);
    tutorial.attackButton = &Highlight(w, t, "Attack Highlight", "Tutorial_Attack", -220, 200, 200);
    tutorial.rollButton = &Highlight(w, t, "Roll Highlight", "Tutorial_Roll", -470, 130, 130);
    engine::Button& close = MakeButton(w, t, "Tutorial Close",
                                       {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-40, -40}, .size = {220, 90}},
                                       kSlot, "Menu_Close", 40, [&tutorial, &popup, &menu] {
                                           // The tutorial is shut down before its popup closes,
                                           // and the menu's own popup comes back last. menuPopup
                                           // is read at the press, so it may be set after this
                                           // function has run, and a null one is skipped.
                                           tutorial.Close();
                                           popup.Close();
                                           if (menu.menuPopup) {
                                               menu.menuPopup->Open();
                                           }
                                       });
    tutorial.closeButton = &close.gameObject();
    popup.backButton = &close;
    root.SetActive(false);
    menu.guidePopup = &popup;
}

} // namespace

// The order of steps matters: the points come before the fighters, which are placed on P1 and P2,
// and the manager comes before the guide popup, which writes into it.
void BuildTutorial(engine::World& w, engine::Transform& top, frontend::MainMenu& menu) {
    BuildPool(w);
    GameObject& go = w.CreateObject("Tutorial");
    // The script's points: the fighters face each other across the floor; the enemy first walks across the
    // player's line of fire, later comes back raging along the player's walk.
    engine::Transform& p1 = Point(w, go.transform(), "P1", Vec3(-4.0f, 0.0f, 2.0f), 90.0f);
    engine::Transform& p2 = Point(w, go.transform(), "P2", Vec3(2.0f, 0.0f, -1.5f), 0.0f);
    // P1, P3 and P5 share z = 2, and P2 and P3 share x = 2, so a walk from P2 to P3 ends on the
    // line through P1. Moving one of these points means checking the others.
    engine::Transform& p3 = Point(w, go.transform(), "P3", Vec3(2.0f, 0.0f, 2.0f), 0.0f);
    engine::Transform& p4 = Point(w, go.transform(), "P4", Vec3(-1.0f, 0.0f, 6.0f), 180.0f);
    engine::Transform& p5 = Point(w, go.transform(), "P5", Vec3(-3.0f, 0.0f, 2.0f), 0.0f);
    auto& tutorial = go.AddComponent<frontend::TutorialManager>();
    tutorial.p1 = &p1;
    tutorial.p2 = &p2;
    tutorial.p3 = &p3;
    tutorial.p4 = &p4;
    tutorial.p5 = &p5;
    // P1 and P2 only give the starting poses; the fighters are not children of the points.
    tutorial.player = &BuildDemoFighter(w, "Tutorial_You", "Model 0", p1);
    tutorial.enemy = &BuildDemoFighter(w, "Tutorial_Enemy", "Model 5", p2);
    tutorial.cam = &BuildCamera(w);
    BuildFloor(w);
    BuildGuidePopup(w, top, menu, tutorial);
    menu.tutorial = &tutorial;
}

} // namespace game
