/*
 * Builds small UI trees out of canvases, boxes, bars and texts, draws them with DrawUiTree and
 * checks the geometry that lands in ImGui's background draw list. Parts are told apart by colour:
 * each test gives its shapes distinct vertex colours, then looks up the bounding box or the first
 * vertex of a colour. Bounds show position and size, while vertex order shows what is drawn over
 * what. Canvas y points up and pixel y down, so expected heights are taken from the 720 pixel
 * screen height.
 */
#include "imgui_context.h"

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/render/ui_tree_drawer.h"
#include "platform/ui/bar.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <vector>

namespace engine {
namespace {

// Draws the UI tree into a real ImGui draw list (no GL needed) and reads back its vertices.
class UiTreeDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates the context that the style and IO calls below need; they fail without a current
        // one.
        CreateImGuiForTests();
        // Exact geometry: no anti-aliasing fringe around the shapes.
        ImGui::GetStyle().AntiAliasedFill = false;
        ImGui::GetStyle().AntiAliasedLines = false;
        // The screen size and ImGui's display size have to agree, as the expected pixels in the
        // tests assume 1280 x 720 for both.
        Screen::SetSize(1280, 720);
        ImGui::GetIO().DisplaySize = ImVec2(1280, 720);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // Runs one whole frame, so it may be called again after the tree has changed. The reference is
    // to the context's own background list, which the next call refills: take bounds and indices
    // from it before drawing again.
    const ImDrawList& Draw() {
        ImGui::NewFrame();
        DrawUiTree(*ImGui::GetBackgroundDrawList(), ImGui::GetFont());
        ImGui::Render();
        return *ImGui::GetBackgroundDrawList();
    }

    GameObject& MakeCanvas(int sortOrder = 0) {
        GameObject& go = world.CreateObject("Canvas");
        go.AddComponent<Canvas>().sortOrder = sortOrder;
        return go;
    }

    /// A bottom-left anchored box at `position` of `size`, canvas units.
    GameObject& Box(GameObject& parent, Vec2 position, Vec2 size, Vec4 color) {
        GameObject& go = world.CreateObject("Box", &parent.transform());
        auto& rt = go.AddComponent<RectTransform>();
        // With both anchors in one point, sizeDelta is the full size of the box, and the zero
        // pivot makes anchoredPosition its bottom-left corner.
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0.0f);
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        go.AddComponent<Image>().color = color;
        return go;
    }

    // Starts inside out, so that the first matching vertex sets both corners. With a count of 0
    // the corners mean nothing, which is why tests assert the count before they compare edges.
    struct Bounds {
        ImVec2 min{FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX};
        int count = 0;
    };
    /// Bounding box of the vertices drawn in one colour.
    static Bounds Of(const ImDrawList& list, ImU32 color) {
        Bounds b;
        for (const ImDrawVert& v : list.VtxBuffer) {
            // The match is exact, alpha included: a shape that is dimmed, tinted or faded is no
            // longer found under its original colour.
            if (v.col == color) {
                b.min = {std::min(b.min.x, v.pos.x), std::min(b.min.y, v.pos.y)};
                b.max = {std::max(b.max.x, v.pos.x), std::max(b.max.y, v.pos.y)};
                ++b.count;
            }
        }
        return b;
    }
    /// Index of the first vertex of a colour, or -1.
    static int FirstVertex(const ImDrawList& list, ImU32 color) {
        // Vertices are appended in drawing order, so of two colours the one with the lower index
        // was drawn first and lies underneath.
        for (int i = 0; i < list.VtxBuffer.Size; ++i) {
            if (list.VtxBuffer[i].col == color) {
                return i;
            }
        }
        return -1;
    }

    World world;
    static constexpr ImU32 kRed = IM_COL32(255, 0, 0, 255);
    static constexpr ImU32 kBlue = IM_COL32(0, 0, 255, 255);
};

// Measures the same box with and without a scaler. At 1280 / 1920 = 2/3 pixel per unit, x from 30
// to 330 becomes 20 to 220, and y from 60 to 150 becomes 680 up to 620.
TEST_F(UiTreeDrawerTest, CanvasUnitsBecomePixelsWithYFlippedAndTheScalerApplied) {
    struct Case {
        bool scaler;
        float k; // pixels per canvas unit
    };
    for (const Case c : {Case{false, 1.0f}, Case{true, 1280.0f / 1920.0f}}) {
        // DrawUiTree is handed no world, so the canvas of one case has to die with its iteration;
        // otherwise the unscaled red box would be measured together with the scaled one.
        World local;
        GameObject& canvas = local.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        if (c.scaler) {
            canvas.AddComponent<CanvasScaler>().referenceResolution = {1920.0f, 1080.0f};
        }
        GameObject& go = local.CreateObject("Box", &canvas.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0.0f);
        rt.anchoredPosition = {30.0f, 60.0f};
        rt.sizeDelta = {300.0f, 90.0f};
        go.AddComponent<Image>().color = Vec4(1, 0, 0, 1);

        const Bounds b = Of(Draw(), kRed);
        ASSERT_GT(b.count, 0) << "scaler " << c.scaler;
        EXPECT_NEAR(b.min.x, 30.0f * c.k, 0.6f);
        EXPECT_NEAR(b.max.x, 330.0f * c.k, 0.6f);
        // Canvas y is up from the bottom; pixels go down from the top.
        EXPECT_NEAR(b.min.y, 720.0f - 150.0f * c.k, 0.6f);
        EXPECT_NEAR(b.max.y, 720.0f - 60.0f * c.k, 0.6f);
    }
}

TEST_F(UiTreeDrawerTest, FillMethodsCutTheSprite) {
    GameObject& canvas = MakeCanvas();
    // Without a scaler one canvas unit is one pixel, so a quarter of this 200 wide box ends at x =
    // 50.
    auto& horizontal = *Box(canvas, {0, 0}, {200, 100}, Vec4(1, 0, 0, 1)).GetComponent<Image>();
    horizontal.fillMethod = FillMethod::Horizontal;
    horizontal.fillAmount = 0.25f;
    auto& radial = *Box(canvas, {400, 0}, {200, 200}, Vec4(0, 0, 1, 1)).GetComponent<Image>();
    radial.sprite = "circle";
    radial.fillMethod = FillMethod::Radial;
    radial.fillAmount = 0.25f;

    const ImDrawList& list = Draw();
    // The horizontal fill keeps the full shape and is clipped to the left quarter.
    bool clipped = false;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        // ClipRect holds left, top, right and bottom in x, y, z and w. Commands without elements
        // are passed over, since a clip rectangle that draws nothing proves nothing.
        if (cmd.ElemCount > 0 && std::abs(cmd.ClipRect.x - 0.0f) < 0.01f && std::abs(cmd.ClipRect.z - 50.0f) < 0.01f) {
            clipped = true;
        }
    }
    EXPECT_TRUE(clipped);
    // A quarter of a radial fill is the quarter from twelve to three o'clock: right of and above the centre.
    const Bounds b = Of(list, kBlue);
    ASSERT_GT(b.count, 0);
    // The box starts at x = 400 and is 200 square, so its centre is at 500 across and 100 up,
    // which is pixel y 620. The quarter then spans 500 to 600 across and 520 to 620 down.
    const ImVec2 centre{500.0f, 720.0f - 100.0f};
    EXPECT_NEAR(b.min.x, centre.x, 0.6f);
    EXPECT_NEAR(b.max.x, centre.x + 100.0f, 0.6f);
    EXPECT_NEAR(b.min.y, centre.y - 100.0f, 0.6f);
    EXPECT_NEAR(b.max.y, centre.y, 0.6f);
}

TEST_F(UiTreeDrawerTest, InactiveAndDisabledPartsAreSkippedAndOrderFollowsCanvasesThenChildren) {
    // The canvas with the higher sort order is created first, so drawing in creation order would
    // fail the last check.
    GameObject& top = MakeCanvas(5);
    GameObject& bottom = MakeCanvas(0);
    Box(top, {0, 0}, {50, 50}, Vec4(1, 0, 0, 1));
    Box(bottom, {0, 0}, {50, 50}, Vec4(0, 0, 1, 1));
    GameObject& hidden = Box(bottom, {0, 0}, {50, 50}, Vec4(0, 1, 0, 1));
    Box(hidden, {0, 0}, {10, 10}, Vec4(1, 1, 0, 1)); // under a hidden parent
    hidden.SetActive(false);
    // Here the object stays active and just its Image is disabled, unlike the green box, whose
    // whole object is switched off along with its child.
    Box(bottom, {0, 0}, {50, 50}, Vec4(1, 0, 1, 1)).GetComponent<Image>()->SetEnabled(false);

    const ImDrawList& list = Draw();
    EXPECT_EQ(FirstVertex(list, IM_COL32(0, 255, 0, 255)), -1);
    EXPECT_EQ(FirstVertex(list, IM_COL32(255, 255, 0, 255)), -1);
    EXPECT_EQ(FirstVertex(list, IM_COL32(255, 0, 255, 255)), -1);
    // The higher sort order is drawn later, over the other canvas, whatever the creation order.
    ASSERT_GE(FirstVertex(list, kBlue), 0);
    // A missing blue box would give -1 and pass this comparison, hence the assertion before it.
    EXPECT_LT(FirstVertex(list, kBlue), FirstVertex(list, kRed));
}

TEST_F(UiTreeDrawerTest, BareBarsDrawTheirDisplayValueAndFillImagesDrawThemselves) {
    GameObject& canvas = MakeCanvas();
    GameObject& bare = Box(canvas, {0, 0}, {400, 40}, Vec4(1, 0, 0, 1));
    // The bar has no fill image of its own, so the Image on the same object is what shows the
    // value.
    bare.AddComponent<Bar>().value = 1.7f; // above 1 shows full
    GameObject& half = Box(canvas, {0, 100}, {400, 40}, Vec4(0, 0, 1, 1));
    half.AddComponent<Bar>().value = 0.5f;

    const ImDrawList& list = Draw();
    const Bounds full = Of(list, kRed);
    const Bounds part = Of(list, kBlue);
    ASSERT_GT(full.count, 0);
    ASSERT_GT(part.count, 0);
    const float fullWidth = full.max.x - full.min.x;
    EXPECT_GT(fullWidth, 390.0f);
    // Compared with the measured full bar rather than with 400, so that a small margin in the
    // drawing does not matter; half is about 200 pixels.
    EXPECT_NEAR(part.max.x - part.min.x, fullWidth * 0.5f, 1.0f);
}

TEST_F(UiTreeDrawerTest, TextsAlignInTheirRectWithTheShadowBehind) {
    GameObject& canvas = MakeCanvas();
    GameObject& go = world.CreateObject("Label", &canvas.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0.0f);
    rt.sizeDelta = {600.0f, 100.0f};
    auto& text = go.AddComponent<Text>();
    text.text = "12,345";
    text.color = Vec4(1, 0, 0, 1);
    text.alignment = TextAnchor::MiddleRight;
    auto& shadow = go.AddComponent<Shadow>();
    shadow.effectColor = Vec4(0, 0, 1, 1);
    // In canvas units, where y points up: -4 moves the shadow down, which is +4 in pixels.
    shadow.effectDistance = {4.0f, -4.0f};

    const ImDrawList& list = Draw();
    const Bounds glyphs = Of(list, kRed);
    const Bounds behind = Of(list, kBlue);
    ASSERT_GT(glyphs.count, 0);
    EXPECT_NEAR(glyphs.max.x, 600.0f, 4.0f); // the last glyph's side bearing
    EXPECT_GT(glyphs.min.x, 300.0f);
    // Shadow: drawn first, 4 units right and 4 down on screen.
    EXPECT_LT(FirstVertex(list, kBlue), FirstVertex(list, kRed));
    // Shadow and text share the same glyphs, so their offset is exact, while the distance from the
    // text to the rect's edge depends on the font.
    EXPECT_NEAR(behind.max.x - glyphs.max.x, 4.0f, 0.01f);
    EXPECT_NEAR(behind.max.y - glyphs.max.y, 4.0f, 0.01f);

    shadow.SetEnabled(false);
    EXPECT_EQ(FirstVertex(Draw(), kBlue), -1);
}

TEST_F(UiTreeDrawerTest, MaterialsTintAndGreyAndLockedButtonsDim) {
    Material& gray = Materials::Get("gray");
    ASSERT_TRUE(gray.desaturate);
    const Vec4 red{1, 0, 0, 1};
    const Vec4 g = UiDrawColor(red, &gray);
    EXPECT_NEAR(g.x, g.y, 1e-6f);
    EXPECT_NEAR(g.y, g.z, 1e-6f);
    // Pure red turns into a grey as bright as red's weight in the conversion. The usual luma
    // weights, about 0.21 and 0.30, both fit this range, so the test does not fix the formula.
    EXPECT_GT(g.x, 0.1f);
    EXPECT_LT(g.x, 0.5f);
    EXPECT_EQ(UiDrawColor(red, nullptr), red);
    // A name of its own, because the entry is changed through the reference and other users of a
    // shared material would see the tint.
    Material& tint = Materials::Get("test half tint");
    tint.color = Vec4(0.5f, 1.0f, 1.0f, 0.5f);
    // White shows the tint itself: the colours multiply channel by channel, alpha included.
    EXPECT_EQ(UiDrawColor(Vec4(1.0f), &tint), Vec4(0.5f, 1.0f, 1.0f, 0.5f));

    GameObject& canvas = MakeCanvas();
    GameObject& locked = Box(canvas, {0, 0}, {100, 100}, Vec4(1, 0, 0, 1));
    locked.AddComponent<Button>().interactable = false;
    const ImDrawList& list = Draw();
    EXPECT_EQ(FirstVertex(list, kRed), -1);
    // The locked button's red is 0.6 x 255 = 153 with its alpha unchanged, so it is darkened and
    // not faded.
    EXPECT_GE(FirstVertex(list, IM_COL32(153, 0, 0, 255)), 0);
}

} // namespace
} // namespace engine
