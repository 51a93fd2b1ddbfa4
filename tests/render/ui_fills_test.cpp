#include "imgui_context.h"

#include "platform/render/ui_fills.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <functional>
#include <vector>

namespace engine {
namespace {

// The inside of a fill: the triangles whose three corners carry the fill's full colour (the fringe's outer
// corners are transparent).
struct Inside {
    std::vector<std::array<ImVec2, 3>> triangles;
    /// How many of the triangles hold the point.
    int Cover(ImVec2 p) const {
        int n = 0;
        for (const auto& t : triangles) {
            const auto side = [&](ImVec2 a, ImVec2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
            const float d0 = side(t[0], t[1]), d1 = side(t[1], t[2]), d2 = side(t[2], t[0]);
            n += (d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0);
        }
        return n;
    }
};

Inside InsideOf(const ImDrawList& list) {
    Inside in;
    for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3) {
        std::array<ImVec2, 3> t;
        bool opaque = true;
        for (int k = 0; k < 3; ++k) {
            const ImDrawVert& v = list.VtxBuffer[list.IdxBuffer[i + k]];
            t[size_t(k)] = v.pos;
            opaque = opaque && (v.col >> IM_COL32_A_SHIFT) != 0;
        }
        if (opaque) {
            in.triangles.push_back(t);
        }
    }
    return in;
}

class UiFillsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateImGuiForTests();
        ImGui::GetIO().DisplaySize = ImVec2(1920, 1080);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // The list's own fill and ours, each alone in a fresh frame's list.
    std::pair<Inside, Inside> Both(const std::function<void(ImDrawList&)>& theirs,
                                   const std::function<void(ImDrawList&)>& ours) {
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        theirs(list);
        const Inside a = InsideOf(list);
        ImGui::EndFrame();
        ImGui::NewFrame();
        ours(*ImGui::GetBackgroundDrawList());
        const Inside b = InsideOf(*ImGui::GetBackgroundDrawList());
        ImGui::EndFrame();
        return {a, b};
    }
};

// The same outline filled once, with no gap and no overlap, whatever the shape; cut from hubs where that pays
// (more triangles, none of them a sliver across the whole shape), the list's own fan where it cannot.
TEST_F(UiFillsTest, FillsCoverTheListsShapeExactlyOnce) {
    const ImU32 c = IM_COL32(20, 30, 40, 170);
    struct Case {
        const char* name;
        ImVec2 a, b;
        float rounding; // < 0: a disc of radius -rounding centred on a
        int segments;
        bool cut;
    };
    const Case cases[] = {
        {"leaderboard panel", {1450, 130}, {1890, 450}, 64.0f, 0, true},
        {"bar with round ends", {170, 44}, {630, 76}, 16.0f, 0, true},
        {"radius clamped by a thin box", {10, 10}, {300, 30}, 40.0f, 0, true},
        {"square corners", {0, 0}, {200, 100}, 0.0f, 0, false},
        {"small radius", {0, 0}, {40, 20}, 1.5f, 0, false},
        {"stick disc", {260, 840}, {}, -178.0f, 48, true},
        {"knob", {260, 840}, {}, -57.0f, 40, true},
        {"disc of few segments", {100, 100}, {}, -20.0f, 12, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto [theirs, ours] =
            k.rounding < 0.0f ? Both([&](ImDrawList& l) { l.AddCircleFilled(k.a, -k.rounding, c, k.segments); },
                                     [&](ImDrawList& l) { FillDisc(l, k.a, -k.rounding, c, k.segments); })
                              : Both([&](ImDrawList& l) { l.AddRectFilled(k.a, k.b, c, k.rounding); },
                                     [&](ImDrawList& l) { FillRoundedRect(l, k.a, k.b, c, k.rounding); });
        // Points off every pixel centre and edge, over the shape's box.
        const ImVec2 from = k.rounding < 0.0f ? ImVec2(k.a.x + k.rounding, k.a.y + k.rounding) : k.a;
        const ImVec2 to = k.rounding < 0.0f ? ImVec2(k.a.x - k.rounding, k.a.y - k.rounding) : k.b;
        int inside = 0, wrong = 0;
        for (float y = from.y + 0.37f; y < to.y; y += 1.5f) {
            for (float x = from.x + 0.29f; x < to.x; x += 1.5f) {
                const int expected = theirs.Cover({x, y});
                inside += expected;
                wrong += ours.Cover({x, y}) != expected;
            }
        }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(wrong, 0);
        if (k.cut) {
            EXPECT_GT(ours.triangles.size(), theirs.triangles.size());
        } else {
            EXPECT_EQ(ours.triangles.size(), theirs.triangles.size());
        }
    }
}

} // namespace
} // namespace engine
