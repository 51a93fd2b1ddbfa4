/*
 * Paints the UI by walking each canvas's object tree and turning components into draw-list shapes.
 * DrawUiTree sets up a CanvasFrame per canvas, and Walk recurses from the canvas's object,
 * converts rects to pixels and calls one helper per component it finds. Two values travel down by
 * value, the dimming of disabled buttons and the touch-control flag, so a change reaches an
 * object's descendants but not its siblings. Clip rectangles are the state shared through the
 * list, and a push needs its pop before the next sibling is drawn. The focus outline comes last,
 * after the canvases.
 */
#include "platform/render/ui_tree_drawer.h"

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/input/touch_control.h"
#include "platform/render/ui_fills.h"
#include "platform/render/ui_shapes.h"
#include "platform/ui/bar.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/mini_map.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selector.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_navigation.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

/// Canvas units to draw-list pixels for one canvas.
struct CanvasFrame {
    float scale = 1.0f;  ///< pixels per canvas unit
    float height = 0.0f; ///< screen height, pixels
    // Canvas y points up, so the top left pixel comes from the rect's max y. With scale 2 and
    // height 1080, a rect from y 10 to 60 spans pixels 960 to 1060.
    ImVec2 Min(const UiRect& r) const { return {r.min.x * scale, height - r.max().y * scale}; }
    ImVec2 Max(const UiRect& r) const { return {r.max().x * scale, height - r.min.y * scale}; }
};

// Scales the colour but not the alpha: a dimmed element gets darker, not more see-through.
ImU32 Dimmed(Vec4 c, float dim) {
    return ToImColor(Vec4(Vec3(c) * dim, c.w));
}

void DrawImage(ImDrawList& list, const Image& image, ImVec2 a, ImVec2 b, float dim) {
    const Vec4 c = UiDrawColor(image.color, image.material);
    if (c.w <= 0.0f) {
        return;
    }
    const ImU32 col = Dimmed(c, dim);
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    switch (image.fillMethod) {
    case FillMethod::None:
        DrawSprite(list, image.sprite, a, b, col);
        return;
    case FillMethod::Radial:
        DrawRadialFill(list, image.sprite, a, b, fill, col);
        return;
    case FillMethod::Horizontal:
    case FillMethod::Vertical:
        if (fill <= 0.0f) {
            return;
        }
        // Clip rather than shrink, so a rounded sprite keeps its shape while it fills.
        ImVec2 clipMin = a, clipMax = b;
        // At a fill of 0.25 a box 200 pixels wide keeps its left 50.
        if (image.fillMethod == FillMethod::Horizontal) {
            clipMax.x = a.x + (b.x - a.x) * fill;
        } else {
            clipMin.y = b.y - (b.y - a.y) * fill; // vertical fills grow upwards
        }
        // `true` intersects with the clip already in force, so an image in a scrolled list stays
        // cut to the list's window as well.
        list.PushClipRect(clipMin, clipMax, true);
        DrawSprite(list, image.sprite, a, b, col);
        list.PopClipRect();
        return;
    }
}

void DrawBar(ImDrawList& list, const Bar& bar, const Image* image, ImVec2 a, ImVec2 b, float dim) {
    const float h = b.y - a.y;
    const float radius = h * 0.5f;
    FillRoundedRect(list, a, b, IM_COL32(12, 14, 24, 170), radius);
    const float fill = bar.displayValue();
    if (fill <= 0.0f) {
        return;
    }
    // Without a live image on the object the fill is plain white.
    const Vec4 c = image ? UiDrawColor(image->color, image->material) : Vec4(1.0f);
    // Inset by a pixel or two so the track shows as a rim around the fill.
    const float inset = std::clamp(h * 0.12f, 1.0f, 3.0f);
    const ImVec2 fa{a.x + inset, a.y + inset};
    const float fullWidth = b.x - a.x - 2.0f * inset;
    const ImVec2 fb{fa.x + fullWidth * fill, b.y - inset};
    // Rounding can't exceed half the fill's width, so a nearly empty bar stays a small pill. A
    // 200x20 bar has an inset of 2.4 and a radius of 7.6; at a value of 0.05 the fill is 9.76 wide
    // and the radius drops to 4.88.
    const float fillRadius = std::min(radius - inset, (fb.x - fa.x) * 0.5f);
    // On a bar less than 2 pixels high the inset of at least 1 exceeds the half height, which
    // would make the radius negative.
    FillRoundedRect(list, fa, fb, Dimmed(c, dim), std::max(fillRadius, 0.0f));
    // A light streak along the top gives the fill some depth.
    const ImVec2 sa{fa.x + fillRadius * 0.5f, fa.y + (fb.y - fa.y) * 0.18f};
    const ImVec2 sb{std::max(sa.x, fb.x - fillRadius * 0.5f), fa.y + (fb.y - fa.y) * 0.42f};
    // The streak starts and ends half a corner radius inside the fill; on a fill too short for
    // that it is left out.
    if (sb.x > sa.x + 1.0f) {
        // The alpha follows the fill's, so the streak fades out together with a fading bar.
        list.AddRectFilled(sa, sb, IM_COL32(255, 255, 255, int(70 * c.w)), (sb.y - sa.y) * 0.5f);
    }
}

void DrawToggle(ImDrawList& list, const Toggle& toggle, ImVec2 a, ImVec2 b) {
    const float side = std::min(b.x - a.x, b.y - a.y) * 0.8f;
    // The box sits at the left with the same margin as above and below when the height is the
    // shorter side: in 100x30 it is 24 wide, 3 pixels from the left and the top.
    const ImVec2 c0{a.x + (b.y - a.y - side) * 0.5f, (a.y + b.y - side) * 0.5f};
    const ImVec2 c1{c0.x + side, c0.y + side};
    list.AddRectFilled(c0, c1, IM_COL32(20, 24, 40, 200), side * 0.2f);
    list.AddRect(c0, c1, IM_COL32(255, 255, 255, 230), side * 0.2f, 0, std::max(1.5f, side * 0.08f));
    if (toggle.isOn) {
        const ImVec2 tick[] = {{c0.x + side * 0.22f, c0.y + side * 0.52f},
                               {c0.x + side * 0.42f, c0.y + side * 0.72f},
                               {c0.x + side * 0.78f, c0.y + side * 0.28f}};
        list.AddPolyline(tick, 3, IM_COL32(120, 235, 110, 255), 0, std::max(2.0f, side * 0.14f));
    }
}

void DrawSelector(ImDrawList& list, ImFont* font, const Selector& selector, ImVec2 a, ImVec2 b) {
    const float h = b.y - a.y;
    // Half the arrow's height, and the unit for its place: on a selector 40 high it is 8.8, with
    // the arrow lying between 3.5 and 14.1 pixels from the edge.
    const float arrow = h * 0.22f;
    const float cy = (a.y + b.y) * 0.5f;
    const ImU32 white = IM_COL32(255, 255, 255, 235);
    list.AddTriangleFilled({a.x + arrow * 0.4f, cy}, {a.x + arrow * 1.6f, cy - arrow}, {a.x + arrow * 1.6f, cy + arrow},
                           white);
    list.AddTriangleFilled({b.x - arrow * 0.4f, cy}, {b.x - arrow * 1.6f, cy - arrow}, {b.x - arrow * 1.6f, cy + arrow},
                           white);
    // The empty check must come first: with no options the clamp's upper bound would be -1 and
    // there would be nothing to index. Otherwise an index out of range shows the nearest option,
    // -1 the first.
    if (font && !selector.options.empty()) {
        const std::string& option =
            selector.options[size_t(std::clamp(selector.index, 0, int(selector.options.size()) - 1))];
        DrawAlignedText(list, font, option, h * 0.5f, a, b, TextAnchor::MiddleCenter, white);
    }
}

void DrawInputField(ImDrawList& list, ImFont* font, const InputField& field, const Image* image, ImVec2 a, ImVec2 b) {
    const float h = b.y - a.y;
    // With a live image the background is already there, drawn by Walk before this call.
    if (!image) {
        list.AddRectFilled(a, b, IM_COL32(250, 250, 250, 235), h * 0.2f);
    }
    if (font) {
        // Dark on the plain white field or a light image, white on a dark one, so what is typed always reads.
        const Vec4 c = image ? image->color : Vec4(1.0f);
        // Perceived brightness, with green weighing most: pure blue comes to 0.114 and gets white
        // text, yellow comes to 0.886 and gets dark text.
        const bool dark = 0.299f * c.x + 0.587f * c.y + 0.114f * c.z < 0.5f;
        const float pad = h * 0.25f;
        DrawAlignedText(list, font, field.text, h * 0.5f, {a.x + pad, a.y}, {b.x - pad, b.y}, TextAnchor::MiddleLeft,
                        dark ? IM_COL32(255, 255, 255, 255) : IM_COL32(30, 30, 40, 255));
    }
}

void DrawText(ImDrawList& list, ImFont* font, const Text& text, const CanvasFrame& frame, ImVec2 a, ImVec2 b) {
    const Vec4 c = UiDrawColor(text.color, text.material);
    if (!font || text.text.empty() || c.w <= 0.0f) {
        return;
    }
    // Font sizes are in canvas units, so 24 at a scale of 1.5 is drawn 36 pixels high.
    const float size = float(text.fontSize) * frame.scale;
    if (const auto* shadow = text.GetComponent<Shadow>(); shadow && shadow->isActiveAndEnabled()) {
        // Canvas y points up; the draw list's points down.
        const ImVec2 d{shadow->effectDistance.x * frame.scale, -shadow->effectDistance.y * frame.scale};
        // The shadow's alpha is multiplied by the text's, so both fade together: 0.5 under a text
        // at 0.5 gives 0.25. It is drawn first so that the text covers it.
        const Vec4 sc{Vec3(shadow->effectColor), shadow->effectColor.w * c.w};
        DrawAlignedText(list, font, text.text, size, {a.x + d.x, a.y + d.y}, {b.x + d.x, b.y + d.y}, text.alignment,
                        ToImColor(sc));
    }
    DrawAlignedText(list, font, text.text, size, a, b, text.alignment, ToImColor(c));
}

// A window onto the map picture: its shapes and the followed fighter, clipped to the element's rect.
void DrawRawImage(ImDrawList& list, const RawImage& image, ImVec2 a, ImVec2 b, float dim) {
    const MiniMap* map = image.texture;
    // With no map attached the element is just a flat rectangle in its own colour.
    if (!map) {
        list.AddRectFilled(a, b, Dimmed(image.color, dim));
        return;
    }
    const Vec4 uv = image.uvRect;
    // The window's width and height divide in `toScreen`, so an empty window has to stop here.
    if (uv.z <= 0.0f || uv.w <= 0.0f) {
        return;
    }
    // Texture v runs up the picture (world +z), screen y down.
    const auto toScreen = [&](Vec2 world) {
        // With a uvRect of (0.25, 0.25, 0.5, 0.5), a point at texture (0.5, 0.25) lands halfway
        // across the element on its bottom edge.
        const Vec2 t = map->TextureCoord(Vec3(world.x, 0.0f, world.y));
        return ImVec2(a.x + (t.x - uv.x) / uv.z * (b.x - a.x), b.y - (t.y - uv.y) / uv.w * (b.y - a.y));
    };
    // Shapes are not tested against the window; those outside it map to points beyond the element,
    // and this clip cuts them off.
    list.PushClipRect(a, b, true);
    list.AddRectFilled(a, b, Dimmed(map->background * image.color, dim));
    for (const MiniMapShape& shape : map->shapes) {
        const float yaw = glm::radians(shape.yaw);
        // Half extents along the shape's own axes. At yaw 0 ahead is +z; at 90 degrees it is +x
        // and right is -z, a clockwise turn on the map.
        const Vec2 right = Vec2(std::cos(yaw), -std::sin(yaw)) * (shape.size.x * 0.5f);
        const Vec2 ahead = Vec2(std::sin(yaw), std::cos(yaw)) * (shape.size.y * 0.5f);
        // The corners must go round the outline in order; swapping two would cross the quad's
        // edges.
        list.AddQuadFilled(toScreen(shape.center - right - ahead), toScreen(shape.center + right - ahead),
                           toScreen(shape.center + right + ahead), toScreen(shape.center - right + ahead),
                           Dimmed(shape.color * image.color, dim));
    }
    if (const Transform* target = map->target.Get()) {
        const Vec3 p = target->position();
        const Vec3 f = target->forward();
        const ImVec2 c = toScreen(Vec2(p.x, p.z));
        const float r = (b.x - a.x) * 0.045f;
        // The heading line ends 2.5 world units ahead, so it grows as the window zooms in, while
        // the dot keeps 4.5% of the element's width: 9 pixels of 200.
        const ImVec2 tip = toScreen(Vec2(p.x, p.z) + Vec2(f.x, f.z) * 2.5f);
        list.AddLine(c, tip, Dimmed(Vec4(1.0f), dim), r * 0.5f);
        list.AddCircleFilled(c, r, Dimmed(Vec4(1.0f, 0.85f, 0.2f, 1.0f), dim));
    }
    list.PopClipRect();
    // Drawn after the pop, because the border straddles the rect's edge and the clip would cut off
    // its outer half.
    list.AddRect(a, b, Dimmed(Vec4(1.0f, 1.0f, 1.0f, 0.8f), dim), 0.0f, 0, 3.0f);
}

// `inControl`: under an on-screen stick or button, which draws itself and its knob (touch controls drawer).
void Walk(ImDrawList& list, ImFont* font, const GameObject& go, const CanvasFrame& frame, float dim, bool inControl) {
    // Skips the whole subtree, not just this object.
    if (!go.activeInHierarchy()) {
        return;
    }
    if (const auto* button = go.GetComponent<Button>(); button && !button->interactable) {
        // Multiplies what came from above: a disabled button inside another ends up at 0.36.
        dim *= 0.6f;
    }
    // An object without a RectTransform draws nothing itself, but its children are still walked
    // below.
    if (const auto* rt = go.GetComponent<RectTransform>()) {
        const UiRect r = rt->WorldRect();
        const ImVec2 a = frame.Min(r), b = frame.Max(r);
        const auto* image = go.GetComponent<Image>();
        // Images on and under a control only mark the spot; the control's own drawing goes there.
        const auto* control = go.GetComponent<TouchControl>();
        // Once set it holds for the whole subtree. It holds back the Image components there; texts
        // and the other components are still drawn.
        inControl = inControl || (control && control->isActiveAndEnabled());
        const bool liveImage = image && image->isActiveAndEnabled() && !inControl;
        const auto* bar = go.GetComponent<Bar>();
        // A bar with its own fill image is drawn by its images; a bare one draws its track and fill here.
        if (bar && bar->isActiveAndEnabled() && !bar->fill) {
            DrawBar(list, *bar, liveImage ? image : nullptr, a, b, dim);
        } else if (liveImage) {
            DrawImage(list, *image, a, b, dim);
        }
        if (const auto* raw = go.GetComponent<RawImage>(); raw && raw->isActiveAndEnabled()) {
            DrawRawImage(list, *raw, a, b, dim);
        }
        if (const auto* toggle = go.GetComponent<Toggle>(); toggle && toggle->isActiveAndEnabled()) {
            DrawToggle(list, *toggle, a, b);
        }
        if (const auto* selector = go.GetComponent<Selector>(); selector && selector->isActiveAndEnabled()) {
            DrawSelector(list, font, *selector, a, b);
        }
        if (const auto* field = go.GetComponent<InputField>(); field && field->isActiveAndEnabled()) {
            DrawInputField(list, font, *field, liveImage ? image : nullptr, a, b);
        }
        if (const auto* text = go.GetComponent<Text>(); text && text->isActiveAndEnabled()) {
            DrawText(list, font, *text, frame, a, b);
        }
    }
    // A scrolled list shows its rows only inside its window.
    const auto* scroll = go.GetComponent<ScrollRect>();
    const bool clip = scroll && scroll->isActiveAndEnabled() && go.GetComponent<RectTransform>();
    if (clip) {
        const UiRect r = go.GetComponent<RectTransform>()->WorldRect();
        // Pushed after the object's own drawing, so it cuts the children alone, and nested lists
        // are cut to the overlap of their windows.
        list.PushClipRect(frame.Min(r), frame.Max(r), true);
    }
    // Children follow their parent and so cover it.
    for (const Transform* child : go.transform().children()) {
        Walk(list, font, child->gameObject(), frame, dim, inControl);
    }
    if (clip) {
        list.PopClipRect();
    }
}

// The keyboard and gamepad focus: a bright outline just outside the control, over everything.
void DrawFocus(ImDrawList& list) {
    const auto* navigation = World::Current().GetSystem<UiNavigation>();
    const GameObject* focus = navigation ? navigation->focused() : nullptr;
    const Canvas* canvas = focus ? focus->GetComponentInParent<Canvas>() : nullptr;
    // Covers all three cases: no navigation system, nothing focused, or a focus outside a canvas,
    // which would leave no scale to convert with.
    if (!canvas) {
        return;
    }
    CanvasFrame frame;
    frame.scale = 1.0f / canvas->unitsPerPixel();
    frame.height = float(Screen::height());
    const UiRect r = focus->GetComponent<RectTransform>()->WorldRect();
    const ImVec2 a = frame.Min(r), b = frame.Max(r);
    // In pixels rather than canvas units, so the outline keeps its distance at any canvas scale.
    constexpr float kGap = 6.0f;
    list.AddRect({a.x - kGap, a.y - kGap}, {b.x + kGap, b.y + kGap}, ToImColor(Vec4(1.0f, 0.85f, 0.2f, 1.0f)), 10.0f, 0,
                 4.0f);
}

} // namespace

Vec4 UiDrawColor(Vec4 color, const Material* material) {
    if (!material) {
        return color;
    }
    Vec4 c = color * material->color;
    // Greyed after the tint, so the material's colour affects the brightness; alpha is kept. Pure
    // red becomes a grey of 0.299.
    if (material->desaturate) {
        const float grey = c.x * 0.299f + c.y * 0.587f + c.z * 0.114f;
        c = Vec4(grey, grey, grey, c.w);
    }
    return c;
}

void DrawUiTree(ImDrawList& list, ImFont* font) {
    for (const Canvas* canvas : Canvas::All()) {
        CanvasFrame frame;
        // The canvas gives units per pixel and the frame needs the inverse: 0.5 units per pixel
        // means 2 pixels per unit.
        frame.scale = 1.0f / canvas->unitsPerPixel();
        frame.height = float(Screen::height());
        Walk(list, font, canvas->gameObject(), frame, 1.0f, false);
    }
    DrawFocus(list);
}

} // namespace engine
