/*
 * DrawTouchControls gathers the active controls from every root object, converts each one's canvas
 * rect to ImGui pixels and hands it to DrawStick or DrawButton. The canvas has its origin at the
 * bottom left and ImGui at the top left, so y is flipped on the way. Nothing is kept between
 * calls: the control pointers are used only while the frame is drawn.
 */
#include "platform/render/touch_controls_drawer.h"

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/touch_button.h"
#include "platform/input/touch_kit.h"
#include "platform/input/touch_stick.h"
#include "platform/render/ui_fills.h"

#include <imgui.h>

#include <algorithm>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void DrawStick(ImDrawList& list, const TouchStick& stick, ImVec2 c, float scale) {
    const float travel = stick.travel * scale;
    const float knob = travel * 0.5f;
    const int alpha = stick.pressed() ? 150 : 95;
    // The base reaches past the knob's travel by 0.35 of the knob radius: a travel of 100 pixels
    // gives a knob of 50 and a base of 117.5.
    FillDisc(list, c, travel + knob * 0.35f, IM_COL32(10, 12, 24, alpha), 48);
    list.AddCircle(c, travel + knob * 0.35f, IM_COL32(255, 255, 255, alpha + 40), 48, std::max(2.0f, travel * 0.03f));
    const Vec2 offset = stick.knobOffset() * scale;
    // The offset has y up, the draw list y down, hence the minus.
    const ImVec2 k{c.x + offset.x, c.y - offset.y};
    FillDisc(list, k, knob, IM_COL32(255, 255, 255, stick.pressed() ? 230 : 170), 40);
    list.AddCircle(k, knob, IM_COL32(40, 60, 110, 200), 40, std::max(2.0f, knob * 0.06f));
}

void DrawButton(ImDrawList& list, const TouchButton& button, ImVec2 c, float radius) {
    const bool held = button.pressed();
    FillDisc(list, c, radius, held ? IM_COL32(255, 150, 60, 210) : IM_COL32(225, 80, 50, 170), 48);
    list.AddCircle(c, radius, IM_COL32(255, 255, 255, 200), 48, std::max(2.0f, radius * 0.05f));
    const float r = radius * 0.5f;
    const ImU32 ink = IM_COL32(255, 255, 255, 240);
    // Any name other than "Fire2" gets the blade.
    if (button.buttonName == "Fire2") {
        // Roll: three quarters of a turn with an arrow head.
        list.PathArcTo(c, r, -kPi * 0.2f, kPi * 1.3f, 24);
        list.PathStroke(ink, 0, r * 0.22f);
        // The arrow head sits at the arc's starting angle, -36 degrees, which is up and to the
        // right because y grows downwards. The open quarter is therefore at the top.
        const ImVec2 tip{c.x + std::cos(-kPi * 0.2f) * r, c.y + std::sin(-kPi * 0.2f) * r};
        list.AddTriangleFilled({tip.x - r * 0.35f, tip.y - r * 0.1f}, {tip.x + r * 0.3f, tip.y - r * 0.35f},
                               {tip.x + r * 0.15f, tip.y + r * 0.35f}, ink);
    } else {
        // Attack: a blade with a guard, thrown up and to the right.
        list.AddLine({c.x - r * 0.75f, c.y + r * 0.75f}, {c.x + r * 0.85f, c.y - r * 0.85f}, ink, r * 0.28f);
        // The guard crosses the blade at a right angle, near its lower left end.
        list.AddLine({c.x - r * 0.6f, c.y + r * 0.05f}, {c.x - r * 0.05f, c.y + r * 0.6f}, ink, r * 0.2f);
    }
}

void Collect(const GameObject& go, std::vector<const TouchControl*>& out) {
    for (const TouchControl* control : go.GetComponentsInChildren<TouchControl>()) {
        if (control->isActiveAndEnabled()) {
            out.push_back(control);
        }
    }
}

} // namespace

void DrawTouchControls(ImDrawList& list, const TouchKit& kit, const World& world) {
    std::vector<const TouchControl*> controls;
    for (const GameObject* root : world.roots()) {
        Collect(*root, controls);
    }
    if (controls.empty()) {
        return;
    }
    const Vec2 canvas = kit.canvasSize();
    const float height = float(Screen::height());
    // With a reference height of 1080 and a 2160 pixel screen the scale is 2, so a centre at
    // canvas (200, 150) lands at (400, 2160 - 300) = (400, 1860).
    const float scale = height / kit.referenceHeight();
    for (const TouchControl* control : controls) {
        const Vec2 center = control->rect.Center(canvas) * scale;
        const ImVec2 c{center.x, height - center.y};
        if (const auto* stick = dynamic_cast<const TouchStick*>(control)) {
            DrawStick(list, *stick, c, scale);
        } else if (const auto* button = dynamic_cast<const TouchButton*>(control)) {
            // The disc fills 0.8 of the rect's shorter side: a 200x160 rect at scale 2 gives a
            // radius of 160 * 0.5 * 2 * 0.8 = 128 pixels.
            DrawButton(list, *button, c, std::min(control->rect.size.x, control->rect.size.y) * 0.5f * scale * 0.8f);
        }
    }
}

} // namespace engine
