#include "platform/render/ui_fills.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {
namespace {

constexpr int kHubs = 4;

// Rewrites the inside of the convex fill the list added since `firstIndex` and `firstVertex` as fans from the
// hubs (top left, top right, bottom right, bottom left of `mid`): each point of the outline fans from the hub of
// its quarter, the step from one quarter's last point to the next one's first adds the triangle that closes
// the two fans, and two triangles between the hubs fill the middle. Leaves the list's fill when it is not the
// shape this expects.
void RefanFromHubs(ImDrawList& list, int firstIndex, int firstVertex, ImVec2 mid, const std::array<ImVec2, kHubs>& hubs,
                   ImU32 color) {
    const int indices = list.IdxBuffer.Size - firstIndex;
    const int n = (list.VtxBuffer.Size - firstVertex) / 2;
    // Anti-aliased, the list wrote an inner and an outer vertex per point and (n - 2) * 3 + n * 6 indices: the
    // fan first, then the fringe. Too few points could leave a quarter without one.
    if (n < 16 || indices != (n - 2) * 3 + n * 6 || (sizeof(ImDrawIdx) == 2 && list._VtxCurrentIdx + kHubs > 0xFFFF)) {
        return;
    }
    const ImDrawIdx inner0 = list.IdxBuffer[firstIndex];
    const auto inner = [&](int point) { return ImDrawIdx(inner0 + 2 * point); };
    const auto quarter = [&](int point) {
        const ImVec2 p = list.VtxBuffer[firstVertex + 2 * point].pos;
        return p.y < mid.y ? (p.x < mid.x ? 0 : 1) : (p.x < mid.x ? 3 : 2);
    };
    const ImDrawIdx hub0 = ImDrawIdx(list._VtxCurrentIdx);
    const auto hub = [&](int q) { return ImDrawIdx(hub0 + q); };
    std::vector<ImDrawIdx> fill;
    fill.reserve(size_t(n + kHubs + 2) * 3);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const int qi = quarter(i), qj = quarter(j);
        fill.insert(fill.end(), {hub(qi), inner(i), inner(j)});
        if (qi != qj) {
            if (qj != (qi + 1) % kHubs && qi != (qj + 1) % kHubs) {
                return; // a quarter was skipped
            }
            fill.insert(fill.end(), {hub(qi), inner(j), hub(qj)});
        }
    }
    fill.insert(fill.end(), {hub(0), hub(1), hub(2), hub(0), hub(2), hub(3)});
    const int fan = (n - 2) * 3;
    std::copy_n(fill.begin(), fan, list.IdxBuffer.Data + firstIndex);
    const ImVec2 white = list.VtxBuffer[firstVertex].uv; // the fill's own white pixel
    list.PrimReserve(int(fill.size()) - fan, kHubs);
    for (const ImVec2& h : hubs) {
        list.PrimWriteVtx(h, white, color);
    }
    for (size_t k = size_t(fan); k < fill.size(); ++k) {
        list.PrimWriteIdx(fill[k]);
    }
}

} // namespace

void FillRoundedRect(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 color, float rounding) {
    const int firstIndex = list.IdxBuffer.Size, firstVertex = list.VtxBuffer.Size;
    list.AddRectFilled(a, b, color, rounding);
    // The list's own clamp of the radius, so the hubs are the centres its corners were drawn round.
    const float r = std::min({rounding, (b.x - a.x) * 0.5f - 1.0f, (b.y - a.y) * 0.5f - 1.0f});
    if (r < 2.0f) {
        return;
    }
    RefanFromHubs(list, firstIndex, firstVertex, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f},
                  {{{a.x + r, a.y + r}, {b.x - r, a.y + r}, {b.x - r, b.y - r}, {a.x + r, b.y - r}}}, color);
}

void FillDisc(ImDrawList& list, ImVec2 centre, float radius, ImU32 color, int segments) {
    const int firstIndex = list.IdxBuffer.Size, firstVertex = list.VtxBuffer.Size;
    list.AddCircleFilled(centre, radius, color, segments);
    // Hubs well inside the disc, so every fan from one sees its whole quarter of the outline.
    const float h = radius * 0.35f;
    RefanFromHubs(list, firstIndex, firstVertex, centre,
                  {{{centre.x - h, centre.y - h},
                    {centre.x + h, centre.y - h},
                    {centre.x + h, centre.y + h},
                    {centre.x - h, centre.y + h}}},
                  color);
}

} // namespace engine
