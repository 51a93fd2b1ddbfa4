#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/render_queue.h"
#include "platform/graphics/view_cover.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace engine {
namespace {

struct Eye {
    Vec3 at;
    Mat4 viewProj;
};

Eye View(Vec3 eye, Vec3 target) {
    return {eye, glm::perspectiveLH_NO(glm::radians(50.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
                     glm::lookAtLH(eye, target, Vec3(0, 1, 0))};
}

Mat4 Placed(Vec3 position, Vec3 scale) {
    return glm::scale(glm::translate(Mat4(1.0f), position), scale);
}

// The match camera: high above the arena floor, looking down at the player.
const Eye kTopDown = View({0.0f, 16.0f, -5.0f}, Vec3(0.0f));
const Mat4 kFloor = Placed({0, 0, 0}, {40, 1, 40});

TEST(ViewCover, OnlyAPlaneWhoseFrontFillsTheWholeViewCounts) {
    struct Case {
        const char* what;
        Eye view;
        Mat4 plane;
        bool fills;
    };
    const Case cases[] = {
        {"the floor under a top-down camera", kTopDown, kFloor, true},
        {"a floor too small for the view", kTopDown, Placed({0, 0, 0}, {6, 1, 6}), false},
        {"a floor off to one side", kTopDown, Placed({30, 0, 0}, {40, 1, 40}), false},
        {"looking at the horizon", View({0, 2, -10}, {0, 2, 10}), kFloor, false},
        {"seen from below, its back", View({0, -16, -5}, {0, 0, 0}), kFloor, false},
        {"mirrored", kTopDown, Placed({0, 0, 0}, {-40, 1, 40}), false},
        {"beyond the far plane", kTopDown, Placed({0, -2000, 0}, {1e5f, 1, 1e5f}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewCover cover;
        cover.Reset(c.view.viewProj, c.view.at);
        EXPECT_EQ(cover.Add(c.plane), c.fills);
        EXPECT_EQ(cover.covered(), c.fills);
    }
}

TEST(ViewCover, HidesOnlyWhatLiesWhollyBehindTheFloor) {
    ViewCover cover;
    cover.Reset(kTopDown.viewProj, kTopDown.at);
    ASSERT_TRUE(cover.Add(kFloor));
    EXPECT_TRUE(cover.Hides(Placed({0, -0.05f, 0}, {160, 1, 160}), PrimitiveKind::Plane)) << "the meadow under it";
    EXPECT_TRUE(cover.Hides(Placed({3, -2, 1}, {1, 1, 1}), PrimitiveKind::Box));
    EXPECT_FALSE(cover.Hides(Placed({3, 0.5f, 1}, {1, 1, 1}), PrimitiveKind::Box)) << "standing on it";
    EXPECT_FALSE(cover.Hides(Placed({3, -0.4f, 1}, {1, 1, 1}), PrimitiveKind::Box)) << "sunk half way";
    EXPECT_FALSE(cover.Hides(Placed({0, 1, 0}, {1, 1, 1}), PrimitiveKind::Capsule));
    EXPECT_FALSE(cover.Hides(kFloor, PrimitiveKind::Plane)) << "the floor itself";
    EXPECT_FALSE(cover.Hides(Placed({0, 0, 0}, {1, 1, 1}), PrimitiveKind::Ring)) << "a ring lying on it";

    // With no plane counted nothing is hidden.
    const Eye horizon = View({0, 2, -10}, {0, 2, 10});
    cover.Reset(horizon.viewProj, horizon.at);
    EXPECT_FALSE(cover.Add(kFloor));
    EXPECT_FALSE(cover.Hides(Placed({3, -2, 1}, {1, 1, 1}), PrimitiveKind::Box));
}

// Whether the point on the plane y = 0 that the eye sees through `p` lies on the floor.
bool FloorHides(Vec3 eye, Vec3 p, float half) {
    const Vec3 hit = eye + (p - eye) * (eye.y / (eye.y - p.y));
    return std::abs(hit.x) <= half && std::abs(hit.z) <= half;
}

TEST(ViewCover, CutsWhatTheFloorHidesOutOfTheMeadowAndNothingElse) {
    const Eye eye = View({3.0f, 12.0f, -30.0f}, {0, 0, 0}); // a low view, the meadow seen past the floor
    ViewCover cover;
    cover.Reset(eye.viewProj, eye.at);
    const Mat4 meadow = Placed({0, -0.5f, 0}, {160, 1, 160});
    std::array<Mat4, 4> pieces;
    ASSERT_EQ(cover.Cut(meadow, kFloor, pieces), 4);

    // Every point of the meadow is either in a piece or hidden by the floor; a little round the hidden
    // part is kept, the rest of it is left out.
    int hiddenLeftOut = 0, hidden = 0;
    for (int i = 0; i <= 200; ++i) {
        for (int j = 0; j <= 200; ++j) {
            const Vec3 p = Vec3(meadow * Vec4(float(i) / 200.0f - 0.5f, 0.0f, float(j) / 200.0f - 0.5f, 1.0f));
            bool drawn = false;
            for (const Mat4& piece : pieces) {
                const Vec3 local = Vec3(glm::inverse(piece) * Vec4(p, 1.0f));
                drawn = drawn || (std::abs(local.x) <= 0.5f + 1e-4f && std::abs(local.z) <= 0.5f + 1e-4f);
            }
            const bool floorHides = FloorHides(eye.at, p, 20.0f);
            EXPECT_TRUE(drawn || floorHides) << "lost a visible point " << p.x << ", " << p.z;
            hidden += floorHides;
            hiddenLeftOut += floorHides && !drawn;
        }
    }
    EXPECT_GT(hiddenLeftOut, hidden * 9 / 10);
    // The pieces are the meadow's own surface: same plane, same facing.
    for (const Mat4& piece : pieces) {
        EXPECT_FLOAT_EQ(piece[3].y, -0.5f);
        EXPECT_EQ(piece[1], meadow[1]);
    }

    struct Case {
        const char* what;
        Mat4 lower, upper;
        int pieces;
    };
    const Case cases[] = {
        {"a meadow the floor hides all of", Placed({0, -0.5f, 0}, {10, 1, 10}), kFloor, 0},
        {"a floor turned a little", meadow, glm::rotate(kFloor, 0.3f, Vec3(0, 1, 0)), -1},
        {"a floor tilted", meadow, glm::rotate(kFloor, 0.1f, Vec3(1, 0, 0)), -1},
        {"the meadow above the floor", Placed({0, 0.5f, 0}, {160, 1, 160}), kFloor, -1},
        {"a mirrored floor", meadow, Placed({0, 0, 0}, {-40, 1, 40}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cover.Cut(c.lower, c.upper, pieces), c.pieces);
    }
}

class RenderQueueCoverTest : public ::testing::Test {
protected:
    MeshRenderer& Add(PrimitiveKind kind, Vec3 position, Vec3 scale, Material& material) {
        GameObject& go = world.CreateObject("shape");
        go.transform().localPosition = position;
        go.transform().localScale = scale;
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = kind;
        r.materials = {&material};
        return r;
    }

    World world;
    Material& solid = Materials::Get("cover test solid");
};

TEST_F(RenderQueueCoverTest, LeavesOutWhatTheFloorHidesAndTheBackgroundWhenItFillsTheView) {
    Add(PrimitiveKind::Plane, {0, 0, 0}, {40, 1, 40}, solid);
    Add(PrimitiveKind::Plane, {0, -0.05f, 0}, {160, 1, 160}, solid); // the meadow beyond the walls
    Add(PrimitiveKind::Capsule, {0, 1, 0}, {1, 1, 1}, solid);
    Add(PrimitiveKind::Box, {2, -3, 2}, {1, 1, 1}, solid);

    RenderQueue q;
    q.Build(kTopDown.viewProj, kTopDown.at, 0.0f);
    EXPECT_TRUE(q.backgroundHidden());
    EXPECT_EQ(q.hiddenCount(), 2u);
    ASSERT_EQ(q.instances().size(), 2u);
    EXPECT_FLOAT_EQ(q.instances()[0].model[3].y, 1.0f) << "the fighter";
    EXPECT_FLOAT_EQ(q.instances()[1].model[0].x, 40.0f) << "the floor";

    // Where the view reaches the sky everything is drawn, over the background.
    const Eye low = View({0, 2, -10}, {0, 2, 10});
    q.Build(low.viewProj, low.at, 0.0f);
    EXPECT_FALSE(q.backgroundHidden());
    EXPECT_EQ(q.hiddenCount(), 0u);
    EXPECT_EQ(q.cutCount(), 1u) << "the meadow, round the floor";
    EXPECT_EQ(q.instances().size(), 3u + 4u);

    // The queue built without a view leaves everything as it is.
    q.Build(kTopDown.at, 0.0f);
    EXPECT_FALSE(q.backgroundHidden());
    EXPECT_EQ(q.instances().size(), 4u);
}

TEST_F(RenderQueueCoverTest, ASeeThroughFloorHidesNothing) {
    Material& glass = Materials::Get("cover test glass");
    glass.transparent = true;
    Add(PrimitiveKind::Plane, {0, 0, 0}, {40, 1, 40}, glass);
    Add(PrimitiveKind::Box, {2, -3, 2}, {1, 1, 1}, solid);
    RenderQueue q;
    q.Build(kTopDown.viewProj, kTopDown.at, 0.0f);
    EXPECT_FALSE(q.backgroundHidden());
    EXPECT_EQ(q.instances().size(), 2u);
}

} // namespace
} // namespace engine
