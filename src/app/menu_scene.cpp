/*
 * Builds the logo scene and the main menu scene in code, along with the template of the hero
 * cards. BuildMenu creates one MainMenu, and the builders hang widgets under its canvas and store
 * pointers to them in the menu's fields, so that the menu can reach them. Presses travel the other
 * way: buttons call MainMenu methods through OnMenu, or open and close popups directly. The order
 * in BuildMenu matters, because later children of the canvas draw over earlier ones and the shop
 * needs the hero selector that BuildStage makes.
 */
#include "app/menu_scene.h"

#include "app/lobby_scene.h"
#include "app/menu_settings.h"
#include "app/menu_tutorial.h"
#include "effects/camera_effect.h"
#include "effects/fps_display.h"
#include "effects/music.h"
#include "frontend/audio_controller.h"
#include "frontend/game_mode.h"
#include "frontend/hero_selector.h"
#include "frontend/main_menu.h"
#include "frontend/model_data.h"
#include "frontend/model_hud.h"
#include "frontend/quality_options.h"
#include "frontend/screen_fitting.h"
#include "frontend/share_controller.h"
#include "frontend/startup.h"
#include "frontend/ui_logo.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_shake.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/map/map_data.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/rating_prompt.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/number_effect.h"
#include "ui/ui_builder.h"

#include <string>
#include <tuple>

namespace game {
namespace {

using namespace ui::build;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using frontend::MainMenu;

// The roster is read once per process; every menu scene starts from a copy.
const std::vector<frontend::ModelData>& Roster() {
    // A function-local static is filled on the first call and kept, so a change to the roster file
    // shows only after a restart.
    static const std::vector<frontend::ModelData> roster = frontend::LoadRoster(frontend::DefaultRosterPath());
    return roster;
}

// Base point of the shop area. The hero row and the shop viewpoint are both placed from it, so
// moving it moves them together.
const Vec3 kShopRow{0.0f, 0.0f, 30.0f};

// Makes a root that covers the screen, for the logo and the menu alike. Positions and sizes under
// it are in units of a 1920 by 1080 layout, which the scaler fits to the real screen.
GameObject& BuildCanvas(engine::World& w, const char* name) {
    GameObject& root = w.CreateObject(name);
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.anchorMin = Vec2(0.0f);
    rect.anchorMax = Vec2(1.0f);
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::CanvasScaler>().referenceResolution = Vec2(1920, 1080);
    root.AddComponent<frontend::SetScreenSize>();
    return root;
}

// On screens wider than 2:1 the edges may be cut by a notch or rounded corners: the corner panels step in.
void ClearOfTheEdge(GameObject& element, float dx) {
    element.AddComponent<frontend::SetiPhoneXOffset>().offset = Vec2(dx, 0.0f);
}
// Pass it positive for elements anchored on the left and negative for those on the right, so that
// both move towards the middle.
constexpr float kEdgeInset = 80.0f;

// Every menu control calls the menu of the running scene.
std::function<void()> OnMenu(void (MainMenu::*op)()) {
    // The menu is looked up when the handler runs, not when it is made, so a handler holds no
    // pointer to a particular menu and does nothing while there is none. The result is a function:
    // hand it to a button, or add a second pair of parentheses to run it at once.
    return [op] {
        if (MainMenu* menu = MainMenu::Instance) {
            (menu->*op)();
        }
    };
}

// Creates an empty object that marks where a camera stands and which way it faces. The direction
// is lookAt minus position, so the two points must differ.
engine::Transform& Viewpoint(engine::World& w, const char* name, Vec3 position, Vec3 lookAt) {
    GameObject& go = w.CreateObject(name);
    go.transform().SetPositionAndRotation(position, engine::LookRotation(lookAt - position));
    return go.transform();
}

// Builds the 3D side of the menu: the stage, the hero's root, the shop row, both viewpoints and
// the camera. It has to run before BuildShopPopup, which ties the selector made here to its popup.
void BuildStage(engine::World& w, MainMenu& menu) {
    // The colours are set on materials shared by name; the renderers below fetch the same names
    // and so pick them up.
    engine::Materials::Get("stage").color = Vec4(0.86f, 0.74f, 0.58f, 1.0f);
    engine::Materials::Get("backdrop").color = Vec4(0.30f, 0.48f, 0.62f, 1.0f);
    GameObject& stage = w.CreateObject("Stage");
    stage.transform().SetLocalScale(Vec3(3.0f, 0.3f, 3.0f));
    stage.transform().SetLocalPosition(Vec3(0.0f, -0.3f, 0.0f));
    auto& look = stage.AddComponent<engine::MeshRenderer>();
    look.mesh = engine::PrimitiveKind::Cylinder;
    look.materials = {&engine::Materials::Get("stage")};
    GameObject& backdrop = w.CreateObject("Backdrop");
    backdrop.transform().SetLocalPosition(Vec3(0.0f, -0.6f, 0.0f));
    backdrop.transform().SetLocalScale(Vec3(80.0f, 1.0f, 80.0f));
    auto& floor = backdrop.AddComponent<engine::MeshRenderer>();
    floor.mesh = engine::PrimitiveKind::Plane;
    floor.materials = {&engine::Materials::Get("backdrop")};
    // The camera looks past the hero on its left, so the records and buttons have the right half.
    GameObject& root = w.CreateObject("Character Root");
    root.transform().SetLocalPosition(Vec3(0.0f, 0.0f, 0.0f));
    root.transform().SetLocalRotation(engine::Yaw(200.0f));
    menu.characterRoot = &root.transform();
    menu.t1 = &Viewpoint(w, "Menu View", Vec3(1.7f, 1.7f, -6.8f), Vec3(1.7f, 1.0f, 0.0f));
    // The shop's row of heroes stands behind the stage, out of the menu camera's view.
    GameObject& row = w.CreateObject("Shop Heroes");
    row.transform().SetLocalPosition(kShopRow);
    auto& selector = row.AddComponent<frontend::HeroSelector>();
    // The selector reports a newly centred hero to the menu through the same late lookup that the
    // buttons use.
    selector.onCenter = OnMenu(&MainMenu::OnSelect);
    menu.selector = &selector;
    menu.selectorRoot = &row.transform();
    // With the row at z 30 the view stands at (0, 2, 21.5) and looks at (0, 1.2, 30), straight
    // along z and slightly down.
    menu.t2 = &Viewpoint(w, "Shop View", kShopRow + Vec3(0.0f, 2.0f, -8.5f), kShopRow + Vec3(0.0f, 1.2f, 0.0f));

    GameObject& cameraObject = w.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>().fieldOfView = 40.0f;
    // The camera starts exactly on the menu viewpoint, so the first picture is already the menu's
    // and needs no move.
    cameraObject.transform().SetPositionAndRotation(menu.t1->position(), menu.t1->rotation());
    // The hero on the stage shakes the view when it swings.
    cameraObject.AddComponent<effects::CameraEffect>().shake = &cameraObject.AddComponent<engine::CameraShake>();
}

// Builds the panel of best results and hands the menu the value texts, which start empty. The
// panel begins 150 below the top edge, just under the coin counter, which ends at 40 + 90 = 130.
void BuildRecords(engine::World& w, engine::Transform& parent, MainMenu& menu) {
    GameObject& panel =
        Node(w, parent, "Records", {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-40, -150}, .size = {560, 420}});
    Paint(panel, kPanel, "rounded");
    ClearOfTheEdge(panel, -kEdgeInset);
    TextNode(w, panel.transform(), "Title", {.anchor = {0.5f, 1}, .position = {0, -40}, .size = {500, 60}},
             engine::Localization::Get("Menu_Records"), 44, kGold);
    // Pairs each text term with the address of a menu field, so the loop can store the new label
    // straight into the menu. The term serves as both the object's name and the localization key.
    const std::pair<const char*, engine::Text**> lines[] = {
        {"Records_Highscore", &menu.scoreLabel}, {"Records_BestKills", &menu.killsLabel},
        {"Records_BestTime", &menu.timeLabel},   {"Records_BestSurvival", &menu.surviverLabel},
        {"Records_BestPvpRank", &menu.pvpLabel},
    };
    // The five lines step down by 60 and sit at -110, -170, -230, -290 and -350, inside the
    // panel's height of 420. A further line needs a taller panel.
    float y = -110.0f;
    for (const auto& [term, field] : lines) {
        GameObject& line =
            Node(w, panel.transform(), term, {.anchor = {0.5f, 1}, .position = {0, y}, .size = {500, 56}});
        TextNode(w, line.transform(), "Caption", {.position = {-110, 0}, .size = {280, 56}},
                 engine::Localization::Get(term), 32);
        *field = &TextNode(w, line.transform(), "Value", {.position = {170, 0}, .size = {160, 56}}, "", 36, kGold);
        y -= 60.0f;
    }
}

// Builds the name field at the top left. Its handler keeps a reference to the menu, so the menu
// must outlive the input field.
void BuildNickname(engine::World& w, engine::Transform& parent, MainMenu& menu) {
    GameObject& field =
        Node(w, parent, "Nickname", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {40, -40}, .size = {460, 80}});
    ClearOfTheEdge(field, kEdgeInset);
    Paint(field, kSlot, "rounded");
    menu.nicknamePlaceholder = &TextNode(w, field.transform(), "Placeholder", {.size = {440, 80}},
                                         engine::Localization::Get("Menu_Nickname"), 34, Vec4(0.8f, 0.8f, 0.8f, 1));
    auto& input = field.AddComponent<engine::InputField>();
    // The caption gives way while a name is typed over it; ending the edit brings it back.
    input.onValueChanged.push_back(
        [&menu](const std::string& typed) { menu.nicknamePlaceholder->gameObject().SetActive(typed.empty()); });
    // OnMenu makes the handler and the second parentheses run it right away, so the check goes to
    // the menu that is running when the edit ends. The typed text is not passed on.
    input.onEndEdit.push_back([](const std::string&) { OnMenu (&MainMenu::ValidateText)(); });
    menu.nicknameInput = &input;
}

// Help, settings and sharing sit in a column on the left, under the nickname.
void BuildSideButtons(engine::World& w, engine::Transform& t, engine::Popup& help, engine::Popup& settings,
                      engine::Popup& share) {
    const std::tuple<const char*, const char*, engine::Popup*> buttons[] = {
        {"Help Button", "Menu_Help", &help},
        {"Settings Button", "Menu_Settings", &settings},
        {"Share Button", "Menu_ShareGame", &share}};
    // The nickname field ends at 40 + 80 = 120, so the column starts below it; the buttons sit at
    // -150, -260 and -370, each 90 high with a gap of 20.
    float y = -150.0f;
    for (const auto& [name, term, popup] : buttons) {
        // The handler copies the popup pointer, not the array entry, so it stays valid after the
        // local table is gone. The popups themselves must live as long as the buttons.
        engine::Button& button =
            MakeButton(w, t, name, {.anchor = {0, 1}, .pivot = {0, 1}, .position = {40, y}, .size = {260, 90}}, kSlot,
                       term, 40, [popup] { popup->Open(); });
        ClearOfTheEdge(button.gameObject(), kEdgeInset);
        y -= 110.0f;
    }
}

// Builds the menu's main page as a popup that fills the canvas. It fills in many of the menu's
// fields on the way, but menuPopup itself is set by the caller from the returned reference.
engine::Popup& BuildMenuPopup(engine::World& w, engine::Transform& top, MainMenu& menu) {
    GameObject& root = Fill(w, top, "Menu Popup");
    engine::Transform& t = root.transform();
    auto& popup = root.AddComponent<engine::Popup>();
    BuildNickname(w, t, menu);

    GameObject& coins =
        Node(w, t, "Coins", {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-40, -40}, .size = {360, 90}});
    ClearOfTheEdge(coins, -kEdgeInset);
    Paint(coins, kPanel, "rounded");
    Paint(Node(w, coins.transform(), "Coin", {.position = {-130, 0}, .size = {60, 60}}), kGold, "circle");
    auto& counter = coins.AddComponent<ui::NumberEffect>();
    // The menu gets the NumberEffect and not the text, so changes to the coin count go through the
    // effect, which holds the label.
    counter.value = &TextNode(w, coins.transform(), "Value", {.position = {30, 0}, .size = {260, 80}}, "0", 48, kGold);
    menu.money = &counter;
    BuildRecords(w, t, menu);

    // Anchor and pivot share the corner, so positions count from there to the button's near edge.
    // Play reaches from -40 to -520 and Shop starts at -560, which leaves 40 between them;
    // widening Play means moving Shop.
    MakeButton(w, t, "Play Button", {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-40, 40}, .size = {480, 150}},
               kButton, "Menu_Play", 72, OnMenu(&MainMenu::Play));
    engine::Button& shop =
        MakeButton(w, t, "Shop Button", {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-560, 40}, .size = {300, 130}},
                   kVideoButton, "Menu_Shop", 52, OnMenu(&MainMenu::Shop));
    GameObject& badge = Node(w, shop.transform(), "Shop Badge",
                             {.anchor = {1, 1}, .pivot = {0.5f, 0.5f}, .position = {-10, -10}, .size = {64, 64}});
    Paint(badge, kRageFull, "circle");
    // The label carries the number and the badge object is the whole circle around it; the menu
    // gets both, so it can change the text and hide the badge separately.
    menu.messageLabel = &Label(badge, "0", 36);
    menu.activeMessage = &badge;
    MakeButton(w, t, "Rate Button", {.anchor = {0, 0}, .pivot = {0, 0}, .position = {40, 40}, .size = {220, 90}}, kSlot,
               "Menu_Rate", 40, OnMenu(&MainMenu::OpenRate));
    menu.leaderboardButton = &MakeButton(w, t, "Leaderboard Button",
                                         {.anchor = {0, 0}, .pivot = {0, 0}, .position = {280, 40}, .size = {300, 90}},
                                         kSlot, "Menu_Leaderboard", 40, OnMenu(&MainMenu::OpenLeaderboard))
                                  .gameObject();
    // Starts hidden, like the shop page, so that building the canvas does not show two full pages
    // at once.
    root.SetActive(false);
    return popup;
}

engine::Popup& BuildSkillsPopup(engine::World& w, engine::Transform& top, MainMenu& menu) {
    engine::Popup& popup = MakePopup(w, top, "Skills Popup", {1100, 760}, "Menu_Skills");
    // The rows must hang on the popup's panel, which is taken to be the first child that MakePopup
    // creates. A change of the child order there would put them in the wrong place.
    engine::Transform& panel = *popup.transform().GetChild(0);
    for (int n = 0; n < frontend::kSkillCount; ++n) {
        // The text terms count from 1 and the array from 0, so n = 0 reads Skill1_Name and fills
        // menu.skills[0]. Rows follow at -170, -270, -370 and so on, which means that a larger
        // kSkillCount needs a taller popup.
        const std::string term = "Skill" + std::to_string(n + 1) + "_Name";
        GameObject& row = Node(w, panel, "Skill",
                               {.anchor = {0.5f, 1}, .position = {0, -170 - 100.0f * float(n)}, .size = {1000, 90}});
        Paint(row, kSlot, "rounded");
        TextNode(w, row.transform(), "Name", {.position = {-340, 0}, .size = {300, 80}},
                 engine::Localization::Get(term), 34, kGold);
        // Level and description start empty; the menu keeps both texts, and the row too, so that
        // it can fill them in later.
        menu.skills[size_t(n)] = {
            .level = &TextNode(w, row.transform(), "Level", {.position = {-130, 0}, .size = {140, 80}}, "", 32),
            .desc = &TextNode(w, row.transform(), "Desc", {.position = {250, 0}, .size = {560, 80}}, "", 28),
            .row = &row,
        };
    }
    popup.backButton = &MakeButton(w, panel, "Close", {.anchor = {0.5f, 0}, .position = {0, 60}, .size = {260, 90}},
                                   kSlot, "Menu_Close", 40, [&popup] { popup.Close(); });
    return popup;
}

// The shop's own controls lie around the heroes, whose cards sit on the hud root under them.
engine::Popup& BuildShopPopup(engine::World& w, engine::Transform& top, MainMenu& menu) {
    GameObject& root = Fill(w, top, "Shop Popup");
    engine::Transform& t = root.transform();
    auto& popup = root.AddComponent<engine::Popup>();
    // The back button is an ordinary button that leads to MainMenu::Menu. Registering it with the
    // popup as well lets the popup know which control leaves the page.
    popup.backButton =
        &MakeButton(w, t, "Back Button", {.anchor = {0, 0}, .pivot = {0, 0}, .position = {40, 40}, .size = {260, 110}},
                    kSlot, "Menu_Back", 44, OnMenu(&MainMenu::Menu));
    // Built after the shop, so the skills popup draws over the shop's controls and takes the presses there.
    engine::Popup& skills = BuildSkillsPopup(w, top, menu);
    // The menu's Open_Skill runs before the popup opens, so whatever it prepares is in place when
    // the popup appears. Keep the two calls in this order.
    engine::Button& open = MakeButton(w, t, "Skills Button",
                                      {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-40, 40}, .size = {300, 110}},
                                      kButton, "Menu_Skills", 44, [&skills] {
                                          OnMenu (&MainMenu::Open_Skill)();
                                          skills.Open();
                                      });
    GameObject& badge =
        Node(w, open.transform(), "Skill Badge", {.anchor = {1, 1}, .position = {-10, -10}, .size = {56, 56}});
    Paint(badge, kRageFull, "circle");
    menu.skillMessageLabel = &Label(badge, "0", 32);
    menu.skillActiveMessage = &badge;
    // One loop builds both arrows; the sign of the step picks the side. Anchor and pivot are 0 on
    // the left and 1 on the right, so 60 and -60 both mean 60 units in from the screen edge.
    for (const auto& [name, x, step] : {std::tuple{"Previous Hero", 60.0f, -1}, std::tuple{"Next Hero", -60.0f, 1}}) {
        const bool left = step < 0;
        engine::Button& arrow =
            MakeButton(w, t, name,
                       {.anchor = {left ? 0.0f : 1.0f, 0.5f},
                        .pivot = {left ? 0.0f : 1.0f, 0.5f},
                        .position = {x, 0},
                        .size = {110, 160}},
                       kPanel, nullptr, 0, [step] {
                           // Menu and selector are looked up at the press, and the step is added
                           // to the index of that moment, so repeated presses walk on from the
                           // current hero.
                           if (MainMenu::Instance && MainMenu::Instance->selector) {
                               MainMenu::Instance->selector->Select(MainMenu::Instance->selector->index() + step);
                           }
                       });
        // The arrow button is made without a text term, as its sign is not translated; the label
        // is added by hand and fills the button.
        Label(Fill(w, arrow.transform(), "Label"), left ? "<" : ">", 72, kGold);
    }
    // Left and Right step the heroes (the arrows above are their touch form); Up and Down walk the centred
    // card, then Back and Skills.
    popup.focusOrder = [&menu, &popup, &open] {
        // The list is made anew on each call, because the controls depend on the card in the
        // centre. Buttons that are not active in the scene are left out, so the focus cannot land
        // on something hidden.
        std::vector<GameObject*> controls = menu.CentredCardControls();
        for (engine::Button* own : {popup.backButton, &open}) {
            if (own->gameObject().activeInHierarchy()) {
                controls.push_back(&own->gameObject());
            }
        }
        return controls;
    };
    // Set by BuildStage, so the stage has to be built before the shop for the selector to learn
    // which popup it belongs to.
    if (menu.selector) {
        menu.selector->screen = &popup;
    }
    root.SetActive(false);
    return popup;
}

// Builds the popup that announces a new skill. Name, level and description start empty and are
// reached through the menu's fields.
engine::Popup& BuildNewSkillPopup(engine::World& w, engine::Transform& top, MainMenu& menu) {
    engine::Popup& popup = MakePopup(w, top, "New Skill Popup", {760, 560}, "Menu_NewSkill");
    engine::Transform& panel = *popup.transform().GetChild(0);
    for (int n = 0; n < frontend::kSkillCount; ++n) {
        // The icons all lie on the same spot, one for each skill, so the code that shows one has
        // to hide the others. Colours alternate: even indices get kRage and odd ones kEnergy.
        GameObject& icon = Node(w, panel, "Skill Icon", {.position = {0, 90}, .size = {110, 110}});
        Paint(icon, n % 2 ? kEnergy : kRage, "star");
        menu.newSkillIcons[size_t(n)] = &icon;
    }
    menu.newSkillName = &TextNode(w, panel, "Name", {.position = {0, -10}, .size = {600, 60}}, "", 44, kGold);
    menu.newSkillLevel = &TextNode(w, panel, "Level", {.position = {0, -70}, .size = {600, 50}}, "", 34);
    menu.newSkillDesc = &TextNode(w, panel, "Desc", {.position = {0, -130}, .size = {680, 50}}, "", 30);
    popup.backButton = &MakeButton(w, panel, "Close", {.anchor = {0.5f, 0}, .position = {0, 70}, .size = {260, 90}},
                                   kSlot, "Menu_Close", 40, [&popup] { popup.Close(); });
    return popup;
}

// Builds the choice of match mode. Three buttons of width 420 stand 480 apart, which leaves gaps
// of 60, and the outer edges at -690 and 690 stay inside the panel's half width of 750.
engine::Popup& BuildModePopup(engine::World& w, engine::Transform& top) {
    engine::Popup& popup = MakePopup(w, top, "Mode Popup", {1500, 700}, "Mode_Title");
    engine::Transform& panel = *popup.transform().GetChild(0);
    MakeButton(w, panel, "Arena Button", {.position = {-480, 0}, .size = {420, 300}}, kButton, "Mode_Arena", 56,
               OnMenu(&MainMenu::PlayArenaMode));
    MakeButton(w, panel, "Survival Button", {.position = {0, 0}, .size = {420, 300}}, kVideoButton, "Mode_Survival", 56,
               OnMenu(&MainMenu::PlayBattlegroundMode));
    engine::Button& pvp = MakeButton(w, panel, "PvP Button", {.position = {480, 0}, .size = {420, 300}}, kRageFull,
                                     "Mode_PvP", 56, OnMenu(&MainMenu::PlayPvPMode));
    GameObject& lock = Node(w, pvp.transform(), "Lock", {.position = {0, 60}, .size = {90, 90}});
    Paint(lock, kPanel, "circle");
    GameObject& stats = Node(w, pvp.transform(), "Stats", {.position = {0, -90}, .size = {380, 60}});
    GameObject& unlock = Node(w, pvp.transform(), "Unlock", {.position = {0, -100}, .size = {400, 90}});
    // Of the three modes only PvP gets a GameMode component. It sits on the button's own object
    // and holds the lock, the stats and the unlock text; the last two overlap around the same
    // height.
    auto& mode = pvp.gameObject().AddComponent<frontend::GameMode>();
    mode.button = &pvp;
    mode.icon = &lock;
    mode.stats = &stats;
    mode.unlock = &unlock;
    // Small enough that "Reach 1,000 points in Arena to unlock" stays inside the button.
    mode.unlockLabel = &Label(unlock, "", 21);
    popup.backButton = &MakeButton(w, panel, "Close", {.anchor = {0.5f, 0}, .position = {0, 70}, .size = {260, 90}},
                                   kSlot, "Menu_Close", 40, [&popup] { popup.Close(); });
    return popup;
}

// Builds the message about the length of a name. The menu keeps it as inputError and nothing here
// opens it.
engine::Popup& BuildInputError(engine::World& w, engine::Transform& top) {
    engine::Popup& popup = MakePopup(w, top, "Input Error", {900, 440}, "Input_Error");
    engine::Transform& panel = *popup.transform().GetChild(0);
    TextNode(w, panel, "Message", {.position = {0, 10}, .size = {820, 80}}, engine::Localization::Get("Input_Length"),
             36);
    popup.backButton = &MakeButton(w, panel, "Close", {.anchor = {0.5f, 0}, .position = {0, 60}, .size = {260, 90}},
                                   kSlot, "Menu_Close", 40, [&popup] { popup.Close(); });
    return popup;
}

// The local rating prompt has no store page to open, so both answers only close it.
engine::Popup& BuildRatePopup(engine::World& w, engine::Transform& top) {
    engine::Popup& popup = MakePopup(w, top, "Rate Popup", {900, 480}, "Rate_Title");
    engine::Transform& panel = *popup.transform().GetChild(0);
    TextNode(w, panel, "Message", {.position = {0, 20}, .size = {820, 120}}, engine::Localization::Get("Rate_Content"),
             36);
    // Both buttons get a copy of this handler. The captured reference is bound to the popup object
    // itself and not to the local name, so it stays valid after the function returns.
    const auto answer = [&popup] {
        engine::RatingPrompt::Close();
        popup.Close();
    };
    MakeButton(w, panel, "Rate Now", {.anchor = {0.5f, 0}, .position = {-150, 70}, .size = {260, 90}}, kButton, "Rate",
               40, answer);
    // The second answer doubles as the popup's back button, so going back counts as choosing later
    // and closes the engine's prompt too.
    popup.backButton =
        &MakeButton(w, panel, "Rate Later", {.anchor = {0.5f, 0}, .position = {150, 70}, .size = {260, 90}}, kSlot,
                    "Later", 40, answer);
    return popup;
}

// The floor the tutorial's demo fighters walk on.
void BuildMenuFloor(engine::World& w) {
    // Loads the Menu map for its navigation data alone; no floor mesh is made here. A failure in
    // loading or building is logged and the rest of the menu is still built.
    const engine::MapLoadResult loaded = engine::LoadMapFile(engine::MapPath("Menu"));
    if (!loaded.ok()) {
        engine::Log::Line(loaded.error);
        return;
    }
    if (auto* nav = w.GetSystem<engine::NavMesh>()) {
        if (const engine::NavBuildStatus status = nav->Build(*loaded.map); !status.ok) {
            engine::Log::Line(status.message);
        }
    }
}

// Keeps the looping music on an object of its own, with the controller that applies the sound
// settings beside it, separate from the source that plays the buy sound.
void BuildMenuMusic(engine::World& w) {
    GameObject& go = w.CreateObject("Menu Music");
    auto& music = go.AddComponent<engine::AudioSource>();
    music.clip = engine::AudioClips::Get("music_menu");
    music.loop = true;
    music.volume = 0.35f;
    go.AddComponent<effects::Music>();
    go.AddComponent<frontend::AudioController>();
    go.AddComponent<effects::FPSDisplay>();
}

// Creates the MainMenu first, since almost every builder writes into it. The 3D stage comes next
// and the canvas after it, whose children are added from back to front: pages first, then the
// popups that lie over them.
void BuildMenu(engine::World& w) {
    GameObject& menuObject = w.CreateObject("MainMenu");
    auto& menu = menuObject.AddComponent<MainMenu>();
    // Copies the shared roster, so changes the menu makes to its heroes do not reach the next menu
    // scene through the static list.
    menu.data = Roster();
    // The card template has to be registered by now; RegisterMenuScenes does that before it
    // registers this scene.
    menu.hudPrefab = *engine::Resources::Load("Model Hud");
    BuildStage(w, menu);
    BuildMenuFloor(w);
    BuildMenuMusic(w);

    GameObject& canvas = BuildCanvas(w, "Menu Canvas");
    engine::Transform& top = canvas.transform();
    menu.cs = canvas.GetComponent<engine::CanvasScaler>();
    menu.menuPopup = &BuildMenuPopup(w, top, menu);
    // Created between the menu page and the shop page, so the hero cards draw over the first and
    // under the shop's controls.
    GameObject& cards = Fill(w, top, "Hud Root");
    menu.hudRoot = &cards.transform();
    menu.shopPopup = &BuildShopPopup(w, top, menu);
    menu.modePopup = &BuildModePopup(w, top);
    menu.newSkillPopup = &BuildNewSkillPopup(w, top, menu);
    menu.inputError = &BuildInputError(w, top);
    menu.ratePopup = &BuildRatePopup(w, top);
    // The three popups are built while the arguments are evaluated, in an order C++ leaves open,
    // so nothing may depend on which of them comes first among the canvas children. The menu page
    // must exist already, as the buttons become its children.
    BuildSideButtons(w, menu.menuPopup->transform(), BuildHelpPopup(w, top, menu), BuildSettingsPopup(w, top),
                     BuildSharePopup(w, top, menu));
    BuildTutorial(w, top, menu);
    // Gets no close button here, so the player is offered no control to dismiss it.
    menu.loadingPopup = &MakePopup(w, top, "Loading Popup", {600, 260}, "Menu_Loading");
    // Passes false because this already is the menu, so a control that leaves for it would have no
    // use.
    BuildCheckNetwork(w, top, false);
    auto& buy = menuObject.AddComponent<engine::AudioSource>();
    buy.clip = engine::AudioClips::Get("level_up");
    menu.buyAudio = &buy;
}

// A hero's card: its name and skill, and one of Select, Buy or the task that unlocks it.
GameObject& BuildCard(engine::World& w) {
    GameObject& go = w.CreateObject("Model Hud");
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.sizeDelta = Vec2(380, 260);
    // The button handlers below keep references to this component and to the share controller,
    // both on the card's own object.
    auto& hud = go.AddComponent<frontend::ModelHud>();
    GameObject& root = Fill(w, go.transform(), "Card");
    engine::Transform& t = root.transform();
    hud.root = &root;

    GameObject& name = Node(w, t, "Name", {.position = {0, 90}, .size = {380, 60}});
    hud.nameT = &name.transform();
    hud.nameLabel = &Label(name, "", 40, kWhite);
    GameObject& border = Node(w, t, "Skill Border", {.position = {-160, 90}, .size = {64, 64}});
    Paint(border, kPanel, "circle");
    hud.skillBorder = &border;
    const Vec4 skillColours[] = {kRage, kEnergy, kRageFull, kRoll, kGold};
    // The loop runs over hud.skills and indexes skillColours, so the colour table needs at least
    // as many entries as there are skills. The icons share the centre of the border and start
    // hidden.
    for (size_t n = 0; n < hud.skills.size(); ++n) {
        GameObject& icon = Node(w, border.transform(), "Skill Icon", {.size = {44, 44}});
        Paint(icon, skillColours[n], "star");
        icon.SetActive(false);
        hud.skills[n] = &icon;
    }

    hud.select = &MakeButton(w, t, "Select", {.position = {0, 10}, .size = {260, 90}}, kButton, "Shop_Select", 40,
                             [&hud] { hud.Select(); });
    // The two marks are children of the select button on the same spot, a star for on and a circle
    // for off, so just one of them should be visible at a time.
    hud.on = &Node(w, hud.select->transform(), "On", {.anchor = {0, 0.5f}, .position = {30, 0}, .size = {40, 40}});
    Paint(*hud.on, kGold, "star");
    hud.off = &Node(w, hud.select->transform(), "Off", {.anchor = {0, 0.5f}, .position = {30, 0}, .size = {34, 34}});
    Paint(*hud.off, kSlot, "circle");

    // Takes exactly the place of Select, as a card offers one or the other. It has no caption
    // term, because the coin and the price label fill the button instead.
    hud.buy = &MakeButton(w, t, "Buy", {.position = {0, 10}, .size = {260, 90}}, kVideoButton, nullptr, 0,
                          [&hud] { hud.Buy(); });
    Paint(Node(w, hud.buy->transform(), "Coin", {.position = {-80, 0}, .size = {44, 44}}), kGold, "circle");
    hud.priceLabel = &TextNode(w, hud.buy->transform(), "Price", {.position = {30, 0}, .size = {180, 80}}, "", 40);

    GameObject& task = Node(w, t, "Task", {.position = {0, 0}, .size = {380, 110}});
    Paint(task, kPanel, "rounded");
    hud.content = &Label(Fill(w, task.transform(), "Content"), "", 26);
    hud.task = &task;

    GameObject& task2 = Node(w, t, "Task Total Kills", {.position = {0, 0}, .size = {380, 130}});
    Paint(task2, kPanel, "rounded");
    hud.content2 = &TextNode(w, task2.transform(), "Content", {.position = {0, 30}, .size = {360, 60}}, "", 24);
    // The bar and its progress text have the same centre; the text is created second so that it
    // draws on top of the bar.
    hud.bar2 = &MakeBar(w, task2.transform(), "Progress Bar", {.position = {0, -30}, .size = {300, 26}}, kEnergy);
    hud.progress2 = &TextNode(w, task2.transform(), "Progress", {.position = {0, -30}, .size = {300, 30}}, "", 22);
    hud.task2 = &task2;

    // Third of the task panels, which overlap one another and the two buttons. The card builder
    // leaves them all active, and ModelHud holds each one to choose from.
    GameObject& task3 = Node(w, t, "Task Share", {.position = {0, 0}, .size = {380, 110}});
    auto& share = go.AddComponent<frontend::ShareController>();
    MakeButton(w, task3.transform(), "Share", {.size = {320, 90}}, kRoll, "Shop_Share", 32,
               [&share] { share.Open_Share(); });
    hud.task3 = &task3;
    return go;
}

// Builds the first screen: a camera, a canvas with the title, and a separate object for the
// start-up components. The camera keeps its default settings, since the painted background fills
// the canvas.
void BuildLogo(engine::World& w) {
    GameObject& cameraObject = w.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    GameObject& canvas = BuildCanvas(w, "Logo Canvas");
    GameObject& logo = Fill(w, canvas.transform(), "Logo");
    Paint(logo, Vec4(0.12f, 0.16f, 0.24f, 1.0f), "rect");
    auto& entrance = logo.AddComponent<frontend::UILogo>();
    entrance.title = &TextNode(w, logo.transform(), "Title", {.size = {1400, 200}},
                               engine::Localization::Get("Logo_Title"), 120, kGold);
    GameObject& app = w.CreateObject("Startup");
    app.AddComponent<frontend::QualityOptions>();
    app.AddComponent<frontend::Startup>();
    app.AddComponent<effects::FPSDisplay>();
}

} // namespace

// Call this before loading either scene. The card template goes in first, as BuildMenu loads it by
// the name given here; the two have to stay the same.
void RegisterMenuScenes() {
    engine::Resources::Register("Model Hud", BuildCard);
    engine::SceneManager::Register("Logo", BuildLogo);
    engine::SceneManager::Register("Menu", BuildMenu);
}

} // namespace game
