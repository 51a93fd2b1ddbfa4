#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/gamepad.h"
#include "platform/input/input_system.h"
#include "platform/input/touch_button.h"
#include "platform/input/touch_controls.h"
#include "platform/input/touch_stick.h"

#include <benchmark/benchmark.h>

namespace {

// One input phase of a phone match: two fingers on the stick and the attack button, the keyboard and a
// gamepad connected, then the reads a fighter makes in its Update.
void BM_InputPhaseWithTouchKit(benchmark::State& state) {
    using namespace engine;
    World world;
    Screen::SetSize(1280, 720);
    InputSystem& input = InputSystem::Of(world);
    GameObject& hud = world.CreateObject("HUD");
    hud.AddComponent<TouchStick>();
    hud.AddComponent<TouchButton>();
    hud.AddComponent<TouchButton>().buttonName = "Fire2";
    input.AddDevice<Gamepad>("Pad").SetAxis(GamepadAxis::LeftX, 0.3f);
    input.touchscreen().Begin(0, {180.0f, 180.0f});
    input.touchscreen().Begin(1, {1130.0f, 150.0f});
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 60.0f ? 0.0f : x + 1.0f;
        input.touchscreen().Move(0, {180.0f + x, 200.0f});
        input.SampleInput();
        benchmark::DoNotOptimize(TouchControls::GetAxis("Horizontal") + TouchControls::GetAxis("Vertical"));
        benchmark::DoNotOptimize(TouchControls::GetButtonDown("Fire1") || TouchControls::GetButtonDown("Fire2"));
    }
}
BENCHMARK(BM_InputPhaseWithTouchKit);

// Floating labels: one viewport projection per fighter per frame.
void BM_WorldToViewportPoint(benchmark::State& state) {
    using namespace engine;
    World world;
    GameObject& go = world.CreateObject("Main Camera");
    go.transform().SetPositionAndRotation({0.0f, 12.0f, -9.0f}, Euler(55.0f, 0.0f, 0.0f));
    Camera& camera = go.AddComponent<Camera>();
    float i = 0.0f;
    for (auto _ : state) {
        i = i > 50.0f ? 0.0f : i + 1.0f;
        benchmark::DoNotOptimize(camera.WorldToViewportPoint({i - 25.0f, 1.8f, i * 0.5f}));
    }
}
BENCHMARK(BM_WorldToViewportPoint);

} // namespace
