/*
 * Turns sprite names, pie fills and aligned text into ImGui draw-list shapes, without textures for
 * the sprites. DrawSprite compares whole names first and leaves the rest to DrawSymbol, which
 * looks for known words inside them. DrawRadialFill hands a full turn to DrawSprite and builds a
 * partial one as a path round the centre. Coordinates are pixels with y down.
 */
#include "platform/render/ui_shapes.h"

#include "platform/render/ui_fills.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float CornerRadius(ImVec2 a, ImVec2 b) {
    return std::min(b.x - a.x, b.y - a.y) * 0.2f;
}

// A white symbol in the middle of a sprite, as opaque as the plate under it.
void DrawSymbol(ImDrawList& list, std::string_view name, ImVec2 a, ImVec2 b, ImU32 plate) {
    const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    // Half the symbol's height: a 100x40 plate gives 11.2, and a star's tips at 1.2 times that
    // (13.4) still stay inside the half height of 20.
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.28f;
    const ImU32 ink = IM_COL32(255, 255, 255, (plate >> IM_COL32_A_SHIFT) & 0xFF);
    // Words match anywhere in the name and the first branch that hits wins, so "display" gets the
    // play triangle.
    const auto has = [name](std::string_view word) { return name.find(word) != std::string_view::npos; };
    if (has("pause")) {
        list.AddRectFilled({c.x - r * 0.75f, c.y - r}, {c.x - r * 0.2f, c.y + r}, ink, r * 0.1f);
        list.AddRectFilled({c.x + r * 0.2f, c.y - r}, {c.x + r * 0.75f, c.y + r}, ink, r * 0.1f);
    } else if (has("play")) {
        list.AddTriangleFilled({c.x - r * 0.6f, c.y - r}, {c.x + r, c.y}, {c.x - r * 0.6f, c.y + r}, ink);
    } else if (has("close")) {
        list.AddLine({c.x - r, c.y - r}, {c.x + r, c.y + r}, ink, r * 0.35f);
        list.AddLine({c.x - r, c.y + r}, {c.x + r, c.y - r}, ink, r * 0.35f);
    } else if (has("plus") || has("add")) {
        list.AddRectFilled({c.x - r, c.y - r * 0.18f}, {c.x + r, c.y + r * 0.18f}, ink);
        list.AddRectFilled({c.x - r * 0.18f, c.y - r}, {c.x + r * 0.18f, c.y + r}, ink);
    } else if (has("star")) {
        // Fan from the centre: a star is not convex, but it is star-shaped about its centre.
        list.PathLineTo(c);
        // Eleven points for ten corners, 36 degrees apart from straight up: the last repeats the
        // first, as without it the wedge between points 9 and 0 would be missing. Even points are
        // tips, odd ones notches.
        for (int i = 0; i <= 10; ++i) {
            const float angle = -kPi * 0.5f + float(i) * kPi / 5.0f;
            const float radius = (i % 2 == 0) ? r * 1.2f : r * 0.5f;
            list.PathLineTo({c.x + std::cos(angle) * radius, c.y + std::sin(angle) * radius});
        }
        list.PathFillConvex(ink);
    }
}

} // namespace

ImU32 ToImColor(Vec4 color) {
    // Clamped before packing, since a channel above 255 would spill into its neighbour's bits. 0.5
    // becomes 127.5 and rounds to 128.
    const auto channel = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(channel(color.x), channel(color.y), channel(color.z), channel(color.w));
}

void DrawSprite(ImDrawList& list, std::string_view sprite, ImVec2 a, ImVec2 b, ImU32 color) {
    if (b.x <= a.x || b.y <= a.y) {
        return;
    }
    if (sprite == "circle") {
        const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
        // A radius of 50 gives 30 segments; below 20 the count stays at 12.
        FillDisc(list, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}, r, color, std::clamp(int(r * 0.6f), 12, 64));
    } else if (sprite == "rect") {
        list.AddRectFilled(a, b, color); // square corners: backdrops that cover the whole screen
    } else if (sprite == "axe") {
        // A hatchet in the sprite's colour: a slanted handle and a blade at its head.
        const float w = b.x - a.x;
        const float h = b.y - a.y;
        const ImVec2 foot{a.x + w * 0.3f, a.y + h * 0.92f};
        const ImVec2 head{a.x + w * 0.62f, a.y + h * 0.12f};
        list.AddLine(foot, head, color, std::min(w, h) * 0.12f);
        list.AddQuadFilled({head.x - w * 0.04f, head.y + h * 0.02f}, {head.x + w * 0.3f, head.y - h * 0.02f},
                           {head.x + w * 0.26f, head.y + h * 0.38f}, {head.x - w * 0.1f, head.y + h * 0.26f}, color);
    } else if (sprite == "bar_fill") {
        FillRoundedRect(list, a, b, color, std::min(b.x - a.x, b.y - a.y) * 0.5f);
    } else {
        FillRoundedRect(list, a, b, color, CornerRadius(a, b));
        if (!sprite.empty()) {
            DrawSymbol(list, sprite, a, b, color);
        }
    }
}

void DrawRadialFill(ImDrawList& list, std::string_view sprite, ImVec2 a, ImVec2 b, float fill, ImU32 color) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0.0f || b.x <= a.x || b.y <= a.y) {
        return;
    }
    // A partial pie of a box has square corners and no symbol; at a full turn the real sprite
    // takes over.
    if (fill >= 1.0f) {
        DrawSprite(list, sprite, a, b, color);
        return;
    }
    const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    const bool disc = sprite == "circle";
    // A box pie is a larger pie clipped to the box.
    const float r = disc ? std::min(b.x - a.x, b.y - a.y) * 0.5f : std::hypot(b.x - a.x, b.y - a.y) * 0.5f;
    const float start = -kPi * 0.5f; // twelve o'clock; the draw list's angles turn clockwise on screen
    const int segments = std::max(3, int(48.0f * fill));
    if (!disc) {
        list.PushClipRect(a, b, true);
    }
    list.PathLineTo(c);
    list.PathArcTo(c, r, start, start + 2.0f * kPi * fill, segments);
    // Past half a turn the pie is no longer convex, but the fan starts at the path's first point,
    // the centre, and so still covers it.
    list.PathFillConvex(color);
    if (!disc) {
        list.PopClipRect();
    }
}

void DrawAlignedText(ImDrawList& list, ImFont* font, std::string_view text, float size, ImVec2 a, ImVec2 b,
                     TextAnchor anchor, ImU32 color) {
    if (!font || text.empty() || size <= 0.0f) {
        return;
    }
    // Relies on the anchors being numbered row by row: value 4 gives column 1 and row 1, the
    // middle of the box.
    const int column = int(anchor) % 3; // left, centre, right
    const int row = int(anchor) / 3;    // upper, middle, lower
    const auto lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    const float blockHeight = size * float(lines);
    float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - blockHeight) * 0.5f : b.y - blockHeight;
    size_t begin = 0;
    // `<=` lets a trailing newline yield its empty last line, matching the count above: for "ab\n"
    // begin goes 0, 3, then 4 and stops.
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const char* first = text.data() + begin;
        const char* last = text.data() + end;
        const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, first, last).x;
        const float x = column == 0 ? a.x : column == 1 ? (a.x + b.x - width) * 0.5f : b.x - width;
        // Whole pixels keep the glyphs sharp; y itself stays unrounded, so rounding errors don't
        // add up over the lines.
        list.AddText(font, size, {std::round(x), std::round(y)}, color, first, last);
        y += size;
        begin = end + 1;
    }
}

} // namespace engine
