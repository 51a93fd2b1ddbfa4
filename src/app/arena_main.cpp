// The windowed game. Until the match scenes are wired in, it shows a demo arena that exercises every kind
// of shape the renderer draws, so the window, the screenshot and the frame timing can be tried.

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#if ARENA_HAS_WINDOW
#include "platform/camera/camera.h"
#include "platform/camera/camera_shake.h"
#include "platform/camera/color_flash.h"
#include "platform/camera/image_enhancement.h"
#include "platform/camera/radial_blur.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/frame_stats.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl_input.h"
#include "platform/render/window.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#endif

namespace {

struct Options {
    double exitAfter = -1.0; ///< wall seconds; negative: run until the window closes
    std::string screenshot;
    std::string mode = "arena";
    bool headless = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--exit-after" && hasValue) {
            options.exitAfter = std::atof(argv[++i]);
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (arg == "--mode" && hasValue) {
            options.mode = argv[++i];
            if (options.mode != "arena" && options.mode != "survival") {
                std::fprintf(stderr, "arena: unknown mode '%s' (arena or survival)\n", options.mode.c_str());
                return false;
            }
        } else if (arg == "--headless") {
            options.headless = true;
        } else {
            std::fprintf(stderr, "usage: arena [--mode arena|survival] [--exit-after SECONDS] [--screenshot FILE.png] "
                                 "[--headless]\n");
            return false;
        }
    }
    return true;
}

int RunHeadless(const char* why) {
    std::printf("arena: %s; running headless (no match to run headless yet, exiting)\n", why);
    return 0;
}

} // namespace

#if ARENA_HAS_WINDOW
namespace {

using namespace engine;

/// Demo motion: walks its object round a circle, facing where it goes, with a little bob.
class Wander : public Component {
public:
    Vec3 center{0.0f};
    float radius = 3.0f;
    float speed = 0.6f; ///< radians per second
    float phase = 0.0f;
    float bob = 0.0f;

protected:
    void Update() override {
        const float a = phase + speed * Time::time();
        const Vec3 p = center + Vec3(std::sin(a), 0.0f, std::cos(a)) * radius;
        transform().localPosition = p + Vec3(0.0f, bob * std::abs(std::sin(a * 6.0f)), 0.0f);
        const float dir = speed >= 0.0f ? 1.0f : -1.0f;
        transform().localRotation = LookRotation(Vec3(std::cos(a), 0.0f, -std::sin(a)) * dir);
    }
};

/// Demo player: walks with the move axes; attack shakes the camera and toggles the rage filters.
class DemoPlayer : public Component {
public:
    float speed = 4.0f; ///< units per second

protected:
    void Update() override {
        const Vec3 move{Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical")};
        if (SqrMagnitude(move) > 0.01f) {
            transform().localPosition += SafeNormalize(move) * speed * Time::deltaTime();
            transform().localRotation = LookRotation(move);
        }
        Camera* camera = Camera::main();
        if (!camera) {
            return;
        }
        if (Input::GetButtonDown("Fire1")) {
            camera->GetComponent<CameraShake>()->Shake();
            m_rage = !m_rage;
            camera->GetComponent<RadialBlur>()->SetEnabled(m_rage);
            camera->GetComponent<ColorFlash>()->SetEnabled(m_rage);
        }
        // Keep the player in view from the same angle.
        camera->transform().localPosition = transform().localPosition + Vec3(0.0f, 12.0f, -8.5f);
    }

private:
    bool m_rage = false;
};

/// Demo spin about the local up axis (pickups, projectiles).
class Spin : public Component {
public:
    Vec3 axis = kUp;
    float degreesPerSecond = 90.0f;

protected:
    void Update() override {
        transform().localRotation =
            transform().localRotation * glm::angleAxis(glm::radians(degreesPerSecond * Time::deltaTime()), axis);
    }
};

/// Material colours are linear; the demo picks them as screen colours.
Vec4 Srgb(float r, float g, float b, float a = 1.0f) {
    return {std::pow(r, 2.2f), std::pow(g, 2.2f), std::pow(b, 2.2f), a};
}

Material& MakeMaterial(const char* name, Vec4 color, Vec4 emission = Vec4(0.0f), float rim = 0.0f) {
    Material& m = Materials::Get(name);
    m.color = color;
    m.emission = Vec4(Vec3(Srgb(emission.x, emission.y, emission.z)), emission.w);
    m.rim = rim;
    return m;
}

GameObject& Part(World& world, Transform* parent, const char* name, PrimitiveKind kind, Vec3 position, Vec3 scale,
                 Material& material, Quat rotation = kIdentity) {
    GameObject& go = world.CreateObject(name, parent);
    go.transform().localPosition = position;
    go.transform().localScale = scale;
    go.transform().localRotation = rotation;
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = kind;
    r.materials = {&material};
    return go;
}

GameObject& MakeFighter(World& world, Vec3 center, float radius, float phase, Material& body, Material& skin,
                        bool rage) {
    GameObject& root = world.CreateObject("Fighter");
    root.transform().localPosition = center;
    if (radius > 0.0f) {
        auto& wander = root.AddComponent<Wander>();
        wander.center = center;
        wander.radius = radius;
        wander.phase = phase;
        wander.speed = 0.5f + 0.1f * phase;
        wander.bob = 0.06f;
    }
    auto& shadow = root.AddComponent<BlobShadow>();
    shadow.radius = 0.6f;
    shadow.opacity = 0.45f;
    Transform* t = &root.transform();
    Material& dark = Materials::Get("demo pants");
    GameObject& torso = Part(world, t, "Torso", PrimitiveKind::Capsule, {0, 1.05f, 0}, {0.62f, 0.36f, 0.5f}, body);
    Part(world, t, "Head", PrimitiveKind::Sphere, {0, 1.62f, 0}, Vec3(0.46f), skin);
    Part(world, t, "Hair", PrimitiveKind::Sphere, {0, 1.72f, -0.05f}, {0.48f, 0.3f, 0.48f}, body);
    for (float side : {-1.0f, 1.0f}) {
        Part(world, t, "Leg", PrimitiveKind::Capsule, {0.15f * side, 0.38f, 0}, {0.2f, 0.2f, 0.2f}, dark);
        Part(world, t, "Arm", PrimitiveKind::Capsule, {0.38f * side, 1.05f, 0.05f}, {0.16f, 0.24f, 0.16f}, skin,
             Euler(0.0f, 0.0f, 18.0f * side));
    }
    // Weapon in the right hand: a short axe.
    Part(world, t, "Handle", PrimitiveKind::Cylinder, {0.42f, 1.0f, 0.32f}, {0.06f, 0.3f, 0.06f},
         Materials::Get("demo wood"), Euler(70.0f, 0.0f, 0.0f));
    Part(world, t, "Blade", PrimitiveKind::Box, {0.42f, 1.1f, 0.62f}, {0.04f, 0.28f, 0.18f},
         Materials::Get("demo steel"));
    if (rage) {
        torso.GetComponent<MeshRenderer>()->materials.push_back(&Materials::Get("demo rage"));
        for (Transform* child : t->children()) {
            auto* r = child->gameObject().GetComponent<MeshRenderer>();
            if (r->materials.size() < 2) {
                r->materials.push_back(&Materials::Get("demo rage"));
            }
        }
    }
    return root;
}

void BuildDemo(World& world) {
    Material& ground = MakeMaterial("demo ground", Srgb(0.46f, 0.68f, 0.32f, 1));
    Material& path = MakeMaterial("demo path", Srgb(0.78f, 0.7f, 0.5f, 1));
    Material& wall = MakeMaterial("demo wall", Srgb(0.72f, 0.66f, 0.6f, 1));
    Material& cover = MakeMaterial("demo cover", Srgb(0.55f, 0.42f, 0.3f, 1));
    MakeMaterial("demo pants", Srgb(0.2f, 0.22f, 0.3f, 1));
    MakeMaterial("demo wood", Srgb(0.45f, 0.28f, 0.14f, 1));
    MakeMaterial("demo steel", Srgb(0.8f, 0.82f, 0.86f, 1), Vec4(0.0f), 0.4f);
    Material& rage = MakeMaterial("demo rage", Srgb(1.0f, 0.25f, 0.1f, 1.0f), {1.0f, 0.2f, 0.05f, 0.35f}, 2.0f);
    rage.pulse = true;
    Material& orb = MakeMaterial("demo orb", Srgb(0.5f, 0.9f, 1.0f, 1), {0.3f, 0.8f, 1.0f, 0.9f});
    orb.pulse = true;
    orb.glow = 2.6f;
    Material& pickup = MakeMaterial("demo pickup", Srgb(1.0f, 0.78f, 0.2f, 1), {1.0f, 0.6f, 0.1f, 0.25f}, 0.8f);
    Material& ring = MakeMaterial("demo ring", Srgb(1.0f, 0.9f, 0.4f, 0.7f), {1.0f, 0.8f, 0.3f, 0.5f});
    ring.transparent = true;
    Material& stone = MakeMaterial("demo stone", Srgb(0.6f, 0.62f, 0.66f, 1));
    Material& water = MakeMaterial("demo water", Srgb(0.3f, 0.6f, 0.95f, 0.55f));
    water.transparent = true;

    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().localPosition = {0.0f, 12.0f, -8.5f};
    cam.transform().localRotation = Euler(55.0f, 0.0f, 0.0f);
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 50.0f;
    camera.backgroundColor = Srgb(0.42f, 0.66f, 0.86f);
    cam.AddComponent<CameraShake>();
    cam.AddComponent<RadialBlur>().SetEnabled(false);
    cam.AddComponent<ColorFlash>().SetEnabled(false);
    cam.AddComponent<ImageEnhancement>();

    Part(world, nullptr, "Ground", PrimitiveKind::Plane, {0, 0, 0}, {26, 1, 26}, ground);
    Part(world, nullptr, "Path", PrimitiveKind::Plane, {0, 0.01f, 0}, {3, 1, 26}, path);
    Part(world, nullptr, "Pond", PrimitiveKind::Cylinder, {-7.5f, 0.0f, 6.0f}, {5.0f, 0.03f, 3.5f}, water);
    for (int side = -1; side <= 1; side += 2) {
        Part(world, nullptr, "Wall", PrimitiveKind::Box, {13.0f * float(side), 0.6f, 0}, {0.8f, 1.2f, 26.8f}, wall);
        Part(world, nullptr, "Wall", PrimitiveKind::Box, {0, 0.6f, 13.0f * float(side)}, {26.8f, 1.2f, 0.8f}, wall);
    }
    const Vec3 covers[] = {{-5, 0.5f, -2}, {5, 0.5f, 3}, {3.5f, 0.5f, -5}, {-3, 0.5f, 6}, {8, 0.5f, -7}};
    for (const Vec3& c : covers) {
        Part(world, nullptr, "Cover", PrimitiveKind::Box, c, {1.6f, 1.0f, 1.6f}, cover, Yaw(c.x * 7.0f));
    }
    Part(world, nullptr, "Pillar", PrimitiveKind::Cylinder, {7, 1.0f, 7}, {1.0f, 1.0f, 1.0f}, wall);
    Material& leaves = MakeMaterial("demo leaves", Srgb(0.2f, 0.55f, 0.25f));
    for (const Vec3& p : {Vec3(-10, 0, 9), Vec3(10, 0, 10), Vec3(-10.5f, 0, -3)}) {
        Part(world, nullptr, "Trunk", PrimitiveKind::Cylinder, p + Vec3(0, 0.4f, 0), {0.4f, 0.4f, 0.4f},
             Materials::Get("demo wood"));
        Part(world, nullptr, "Tree", PrimitiveKind::Cone, p + Vec3(0, 0.7f, 0), {2.0f, 2.6f, 2.0f}, leaves);
    }

    Material& red = MakeMaterial("demo red", Srgb(0.9f, 0.22f, 0.2f, 1));
    Material& blue = MakeMaterial("demo blue", Srgb(0.2f, 0.45f, 0.95f, 1));
    Material& yellow = MakeMaterial("demo yellow", Srgb(0.95f, 0.8f, 0.2f, 1));
    Material& purple = MakeMaterial("demo purple", Srgb(0.6f, 0.3f, 0.85f, 1));
    Material& skin = MakeMaterial("demo skin", Srgb(0.96f, 0.76f, 0.6f, 1));
    MakeFighter(world, {0, 0, 0}, 0.0f, 0.0f, blue, skin, false).AddComponent<DemoPlayer>();
    MakeFighter(world, {0, 0, 1}, 5.0f, 1.0f, red, skin, true);
    MakeFighter(world, {-2, 0, -1}, 3.5f, 2.5f, yellow, skin, false);
    MakeFighter(world, {2, 0, 2}, 6.5f, 4.0f, purple, skin, false);

    for (int i = 0; i < 14; ++i) {
        const float a = float(i) * 2.39996f;
        const float d = 2.0f + 0.6f * float(i);
        GameObject& o = Part(world, nullptr, "Energy", PrimitiveKind::Sphere, {std::sin(a) * d, 0.3f, std::cos(a) * d},
                             Vec3(0.28f), orb);
        (void)o;
    }
    const Vec3 items[] = {{-6, 0.5f, 2}, {6, 0.5f, -2}, {1, 0.5f, 8}};
    for (const Vec3& p : items) {
        GameObject& item = Part(world, nullptr, "Item", PrimitiveKind::Box, p, {0.5f, 0.5f, 0.5f}, pickup);
        item.AddComponent<Spin>().degreesPerSecond = 120.0f;
        Part(world, nullptr, "Item Ring", PrimitiveKind::Ring, {p.x, 0.03f, p.z}, Vec3(1.6f), ring);
    }
    GameObject& shot = Part(world, nullptr, "Projectile", PrimitiveKind::Box, {2.5f, 1.0f, -3.0f}, {0.5f, 0.1f, 0.2f},
                            Materials::Get("demo steel"));
    shot.AddComponent<Spin>().degreesPerSecond = 720.0f;
    GameObject& grave = Part(world, nullptr, "Stone", PrimitiveKind::Box, {-4, 0.45f, -6}, {0.7f, 0.9f, 0.25f}, stone);
    Part(world, &grave.transform(), "Stone Top", PrimitiveKind::Cylinder, {0, 0.5f, 0}, {1.0f, 0.12f, 1.0f}, stone,
         Euler(90.0f, 0.0f, 0.0f));
}

/// A stand-in HUD until the match interface is wired: a level badge, an energy bar and a clock.
void DrawDemoHud(ImGuiLayer& ui) {
    ImDrawList& dl = ui.drawList();
    const float w = float(Screen::width()), h = float(Screen::height());
    const float s = h / 720.0f;
    const ImU32 panel = IM_COL32(20, 24, 40, 190);
    dl.AddRectFilled({24 * s, 20 * s}, {360 * s, 76 * s}, panel, 12 * s);
    dl.AddCircleFilled({54 * s, 48 * s}, 22 * s, IM_COL32(255, 200, 40, 255));
    dl.AddText(ui.font(), 28 * s, {46 * s, 34 * s}, IM_COL32(30, 30, 30, 255), "3");
    const float fill = 0.5f + 0.5f * std::sin(Time::time() * 0.7f);
    dl.AddRectFilled({90 * s, 38 * s}, {340 * s, 58 * s}, IM_COL32(60, 60, 80, 255), 8 * s);
    dl.AddRectFilled({90 * s, 38 * s}, {(90 + 250 * (0.2f + 0.8f * fill)) * s, 58 * s}, IM_COL32(60, 220, 255, 255),
                     8 * s);
    char clock[16];
    const int seconds = int(Time::time());
    std::snprintf(clock, sizeof clock, "%02d:%02d", seconds / 60, seconds % 60);
    dl.AddText(ui.font(), 34 * s, {w * 0.5f - 44 * s, 22 * s}, IM_COL32(255, 255, 255, 255), clock);
    dl.AddText(ui.font(), 26 * s, {w - 260 * s, 28 * s}, IM_COL32(255, 255, 255, 255), "Score 1,250");
    dl.AddText(ui.font(), 24 * s, {w - 260 * s, 62 * s}, IM_COL32(255, 230, 120, 255), "击杀 3");
}

int RunWindowed(const Options& options) {
    std::string error;
    std::unique_ptr<Window> window = Window::Open(WindowDef{}, error);
    if (!window) {
        return RunHeadless(("no display (" + error + ")").c_str());
    }
    World world;
    auto& render = world.AddSystem<RenderSystem>(*window);
    if (!render.Init()) {
        std::fprintf(stderr, "arena: the renderer could not be built (see the log)\n");
        return 1;
    }
    render.AddUiDrawer(DrawDemoHud);
    SdlInput input(InputSystem::Of(world), *window);
    Screen::SetSize(window->drawableWidth(), window->drawableHeight());
    BuildDemo(world);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    FrameStats stats;
    bool running = true;
    bool finishing = false;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                running = false;
            } else {
                input.Handle(event);
            }
        }
        Screen::SetSize(window->drawableWidth(), window->drawableHeight());
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        if (world.frameCount() > 0) {
            stats.Add(dt);
        }
        last = now;
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (options.exitAfter >= 0.0 && elapsed >= options.exitAfter) {
            if (options.screenshot.empty() || finishing) {
                break;
            }
            // One more frame, kept for the screenshot.
            render.RequestCapture();
            finishing = true;
        }
        world.Step(float(dt));
    }

    if (!options.screenshot.empty()) {
        if (!render.hasCapture()) {
            std::fprintf(stderr, "arena: no frame was captured for %s\n", options.screenshot.c_str());
            return 1;
        }
        if (!WritePng(options.screenshot, render.captureWidth(), render.captureHeight(), render.capture(), error)) {
            std::fprintf(stderr, "arena: screenshot not written: %s\n", error.c_str());
            return 1;
        }
    }
    if (options.exitAfter >= 0.0) {
        std::printf("arena: %s\n", stats.Summary().c_str());
    }
    return 0;
}

} // namespace
#endif

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    if (options.headless) {
        return RunHeadless("headless run asked for");
    }
#if ARENA_HAS_WINDOW
    return RunWindowed(options);
#else
    return RunHeadless("built without a window");
#endif
}
