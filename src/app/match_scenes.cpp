/*
 * Builds a playable match from a map file: arena, navigation, camera, screen, minimap, spawn
 * points and a configured GameManager. The three registered scenes share BuildMatch and differ in
 * the scene name, which picks the map, and the mode, which picks the screen and the manager's
 * flags. BuildMatch loads the map first and builds nothing without one. After that the steps feed
 * each other: the camera goes to the switch button, the screen to the minimap, and the minimap and
 * spawn area to the manager. The hook runs last, on the finished manager.
 */
#include "app/match_scenes.h"

#include "app/arena_world.h"
#include "app/match_minimap.h"
#include "app/online_scene.h"
#include "effects/camera_button.h"
#include "effects/camera_effect.h"
#include "effects/fps_display.h"
#include "effects/music.h"
#include "frontend/audio_controller.h"
#include "match/game_manager.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_shake.h"
#include "platform/camera/color_flash.h"
#include "platform/camera/follow_camera.h"
#include "platform/camera/image_enhancement.h"
#include "platform/camera/radial_blur.h"
#include "platform/camera/top_down_camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/map/map_data.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/match_screen.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

// Shared by the match scenes and read at the end of each build, so a hook set later has no effect
// on a scene already built. Null means no hook.
MatchManagerHook g_hook = nullptr;

// Puts the camera, both view controllers, the screen effects and the match music on one object.
// CameraEffect holds plain pointers to the shake, blur and flash beside it, so those are added
// first.
engine::Camera& BuildCamera(engine::World& w, const engine::MapData& map) {
    GameObject& go = w.CreateObject("Main Camera");
    auto& camera = go.AddComponent<engine::Camera>();
    camera.fieldOfView = 50.0f;
    go.AddComponent<engine::FollowCamera>();
    auto& top = go.AddComponent<engine::TopDownCamera>();
    // groundCenter is a point on the ground plane, so its y is the world's z; groundHeight
    // supplies the vertical axis.
    top.mapCenter = Vec3(map.groundCenter.x, map.groundHeight, map.groundCenter.y);
    // Close enough that a phone screen shows who is armed, far enough to see a throw coming.
    top.height = 16.0f;
    top.pitch = 72.0f;
    auto& shake = go.AddComponent<engine::CameraShake>();
    auto& blur = go.AddComponent<engine::RadialBlur>();
    auto& flash = go.AddComponent<engine::ColorFlash>();
    go.AddComponent<engine::ImageEnhancement>();
    auto& effect = go.AddComponent<effects::CameraEffect>();
    effect.shake = &shake;
    effect.blur = &blur;
    effect.flash = &flash;
    auto& music = go.AddComponent<engine::AudioSource>();
    music.clip = engine::AudioClips::Get("music_match");
    music.loop = true;
    music.volume = 0.35f;
    go.AddComponent<effects::Music>();
    // The settings chosen in the menu hold in the match: music off, or all sound off.
    go.AddComponent<frontend::AudioController>();
    go.AddComponent<effects::FPSDisplay>();
    return camera;
}

// The on-screen camera switch, left of the pause button: top-down or follow view.
void BuildCameraSwitch(engine::World& w, GameObject& screen, engine::Camera& camera) {
    GameObject& button = w.CreateObject("Camera Switch", &screen.transform());
    auto& rect = button.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = engine::Vec2(1.0f, 1.0f);
    rect.pivot = engine::Vec2(1.0f, 1.0f);
    rect.anchoredPosition = engine::Vec2(-250.0f, -30.0f);
    rect.sizeDelta = engine::Vec2(110.0f, 90.0f);
    auto& image = button.AddComponent<engine::Image>();
    image.color = Vec4(0.15f, 0.18f, 0.24f, 0.85f);
    auto& click = button.AddComponent<engine::Button>();
    auto& cameraButton = button.AddComponent<effects::CameraButton>();
    // Both view controllers are looked up on the camera object, so BuildCamera has to have added
    // them by now.
    cameraButton.top = camera.GetComponent<engine::TopDownCamera>();
    cameraButton.follow = camera.GetComponent<engine::FollowCamera>();
    // The handler refers to the CameraButton on the same object, so the two components have to
    // live equally long.
    click.onClick.push_back([&cameraButton] { cameraButton.SwapCamera(); });

    // Makes a text child of the button. Anchors from 0 to 1 with a zero sizeDelta give it the
    // button's own size, and the offset shifts that whole box: -190 for the hint moves it clear of
    // the 110 wide button, to its left.
    auto label = [&](const char* name, const char* term, engine::Vec2 offset, int size) -> GameObject& {
        GameObject& go = w.CreateObject(name, &button.transform());
        auto& r = go.AddComponent<engine::RectTransform>();
        r.anchorMin = engine::Vec2(0.0f);
        r.anchorMax = engine::Vec2(1.0f);
        r.sizeDelta = engine::Vec2(0.0f);
        r.anchoredPosition = offset;
        auto& text = go.AddComponent<engine::Text>();
        text.text = engine::Localization::Get(term);
        text.fontSize = size;
        return go;
    };
    // The two captions lie on the same spot and both start active here; CameraButton holds each of
    // them.
    cameraButton.topText = &label("Top", "Camera_Top", engine::Vec2(0.0f), 22);
    cameraButton.followText = &label("Follow", "Camera_Follow", engine::Vec2(0.0f), 22);
    GameObject& hint = label("Hint", "Camera_Hint", engine::Vec2(-190.0f, 0.0f), 26);
    hint.GetComponent<engine::Text>()->color = Vec4(1.0f, 0.85f, 0.2f, 1.0f);
    hint.SetActive(false);
    cameraButton.hint = &hint;
}

// Builds the whole scene and returns its manager, or null when the map fails to load; the
// registered scenes ignore the result. The builders below borrow the map through `loaded`, so that
// has to stay in scope to the end.
match::GameManager* BuildMatch(engine::World& w, const std::string& scene, ui::MatchMode mode) {
    const engine::MapLoadResult loaded = engine::LoadMapFile(engine::MapPath(scene));
    if (!loaded.ok()) {
        engine::Log::Line(loaded.error);
        return nullptr;
    }
    const engine::MapData& map = *loaded.map;
    // A failed navigation build is logged and the match is still built, unlike a failed map load.
    // A world without a NavMesh system skips the step.
    if (auto* nav = w.GetSystem<engine::NavMesh>()) {
        const engine::NavBuildStatus status = nav->Build(map);
        if (!status.ok) {
            engine::Log::Line(status.message);
        }
    }
    BuildArenaWorld(w, map);
    engine::Camera& camera = BuildCamera(w, map);

    w.CreateObject("Creator").AddComponent<engine::ObjectPool>("Creator");
    GameObject& screen = ui::BuildMatchScreen(w, mode);
    BuildCameraSwitch(w, screen, camera);
    GameObject& miniMap = BuildMinimap(w, screen, map);

    GameObject& area = w.CreateObject("SpawnArea");
    // The manager gets just the parent, so the spawn points have to be its children. Three points
    // give Spawn 0, Spawn 1 and Spawn 2; a map with none leaves the area empty.
    for (size_t i = 0; i < map.spawnPoints.size(); ++i) {
        GameObject& point = w.CreateObject("Spawn " + std::to_string(i), &area.transform());
        point.transform().SetLocalPosition(map.spawnPoints[i]);
    }

    GameObject& managerObject = w.CreateObject("GameManager");
    auto& gm = managerObject.AddComponent<match::GameManager>();
    // Survival and Online raise one flag each; Arena leaves both false.
    gm.isSurvival = mode == ui::MatchMode::Survival;
    gm.online = mode == ui::MatchMode::Online;
    gm.spawnArea = &area.transform();
    gm.owner = engine::Resources::Load("Owner");
    gm.proxy = engine::Resources::Load("Proxy");
    gm.miniMap = &miniMap;
    GivePickupsAndSounds(gm);
    // Each setting passes the manager's present value as the fallback, so a map has to list only
    // what differs from the GameManager defaults.
    gm.maxPlayer = map.SettingInt("maxPlayer", gm.maxPlayer);
    gm.maxItem = map.SettingInt("maxItem", gm.maxItem);
    gm.maxEnergy = map.SettingInt("maxEnergy", gm.maxEnergy);
    gm.itemSpawnRate = map.SettingFloat("itemSpawnRate", gm.itemSpawnRate);
    gm.energySpawnRate = map.SettingFloat("energySpawnRate", gm.energySpawnRate);
    gm.itemWave = map.SettingInt("itemWave", gm.itemWave);
    gm.energyWave = map.SettingInt("energyWave", gm.energyWave);
    gm.aiRange = map.SettingFloat("aiRange", gm.aiRange);
    gm.aiIdleRange = map.SettingFloat("aiIdleRange", gm.aiIdleRange);
    gm.fakePlayer = map.SettingInt("fakePlayer", gm.fakePlayer);
    gm.matchTime = map.SettingInt("matchTime", gm.matchTime);
    if (gm.online) {
        BuildOnlineRoom(w, managerObject, screen);
    }
    // Comes after the map settings so that the hook's values win: a maxPlayer read from the map
    // can still be replaced here.
    if (g_hook) {
        g_hook(gm);
    }
    return &gm;
}

} // namespace

// There is one slot, so a new hook replaces the former one and null switches it off.
void SetMatchManagerHook(MatchManagerHook hook) {
    g_hook = hook;
}

// Each name is given twice, once to register the scene and once to find its map file; the two have
// to agree for a scene to get its own map.
void RegisterMatchScenes() {
    engine::SceneManager::Register("_Scene1", [](engine::World& w) { BuildMatch(w, "_Scene1", ui::MatchMode::Arena); });
    engine::SceneManager::Register("_Scene2",
                                   [](engine::World& w) { BuildMatch(w, "_Scene2", ui::MatchMode::Survival); });
    engine::SceneManager::Register("_OnlineScene",
                                   [](engine::World& w) { BuildMatch(w, "_OnlineScene", ui::MatchMode::Online); });
}

// Overwrites these fields whatever they held, so a scene that wants a template or sound of its own
// must set it after this call.
void GivePickupsAndSounds(match::GameManager& manager) {
    manager.itemTemplate = engine::Resources::Load("Item");
    manager.energyTemplate = engine::Resources::Load("Energy");
    manager.playerEnergyTemplate = engine::Resources::Load("PlayerEnergy");
    manager.stoneTemplate = engine::Resources::Load("Stone");
    manager.projectileTemplate = engine::Resources::Load("Projectile");
    manager.energyClip = engine::AudioClips::Get("energy_pickup");
    manager.itemClip = engine::AudioClips::Get("item_pickup");
    manager.levelClip = engine::AudioClips::Get("level_up");
    manager.rageClip = engine::AudioClips::Get("rage");
}

} // namespace game
