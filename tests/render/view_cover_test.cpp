/*
 * Checks how a floor that fills the view lets the renderer leave out what lies behind it, first on
 * ViewCover alone and then through RenderQueue. A ViewCover is Reset with a view-projection
 * matrix, offered planes through Add and then asked through Hides about other shapes. RenderQueue
 * takes a world and a view, and shows the outcome as fewer instances, a hidden count and a flag
 * for the background.
 */
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/render_queue.h"
#include "platform/graphics/view_cover.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Left-handed, with clip depth from -1 to 1. The far plane at 1000 is what rules out the floor
// 2000 units down in the table below.
Mat4 View(Vec3 eye, Vec3 target) {
    return glm::perspectiveLH_NO(glm::radians(50.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
           glm::lookAtLH(eye, target, Vec3(0, 1, 0));
}

// Scale applies first, then the move, so column 3 holds the position and column 0 the x scale; the
// queue test identifies shapes by these.
Mat4 Placed(Vec3 position, Vec3 scale) {
    return glm::scale(glm::translate(Mat4(1.0f), position), scale);
}

// The match camera: high above the arena floor, looking down at the player.
const Vec3 kEye{0.0f, 16.0f, -5.0f};
const Mat4 kTopDown = View(kEye, Vec3(0.0f));
// From kEye the upper corners of the view meet y = 0 about 16 units to the side and 10 ahead. A
// unit plane scaled by 40 reaches 20 each way and contains them; scaled by 6 it reaches just 3.
const Mat4 kFloor = Placed({0, 0, 0}, {40, 1, 40});

TEST(ViewCover, OnlyAPlaneWhoseFrontFillsTheWholeViewCounts) {
    struct Case {
        const char* what;
        Mat4 view, plane;
        bool fills;
    };
    // The negative x scale flips the winding, so the mirrored floor shows its back although it
    // covers the same area.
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
        cover.Reset(c.view);
        EXPECT_EQ(cover.Add(c.plane), c.fills);
        EXPECT_EQ(cover.covered(), c.fills);
    }
}

// Heights decide the box cases: a unit box centred at -2 ends at -1.5, below the floor, while one
// at -0.4 reaches up to 0.1 and must stay. Shapes level with the floor stay as well, or the floor
// would hide itself.
TEST(ViewCover, HidesOnlyWhatLiesWhollyBehindTheFloor) {
    ViewCover cover;
    cover.Reset(kTopDown);
    ASSERT_TRUE(cover.Add(kFloor));
    EXPECT_TRUE(cover.Hides(Placed({0, -0.05f, 0}, {160, 1, 160}), PrimitiveKind::Plane)) << "the meadow under it";
    EXPECT_TRUE(cover.Hides(Placed({3, -2, 1}, {1, 1, 1}), PrimitiveKind::Box));
    EXPECT_FALSE(cover.Hides(Placed({3, 0.5f, 1}, {1, 1, 1}), PrimitiveKind::Box)) << "standing on it";
    EXPECT_FALSE(cover.Hides(Placed({3, -0.4f, 1}, {1, 1, 1}), PrimitiveKind::Box)) << "sunk half way";
    EXPECT_FALSE(cover.Hides(Placed({0, 1, 0}, {1, 1, 1}), PrimitiveKind::Capsule));
    EXPECT_FALSE(cover.Hides(kFloor, PrimitiveKind::Plane)) << "the floor itself";
    EXPECT_FALSE(cover.Hides(Placed({0, 0, 0}, {1, 1, 1}), PrimitiveKind::Ring)) << "a ring lying on it";

    // With no plane counted nothing is hidden.
    cover.Reset(View({0, 2, -10}, {0, 2, 10}));
    // Reset has dropped the floor counted before, and from this view the same floor is refused.
    EXPECT_FALSE(cover.Add(kFloor));
    EXPECT_FALSE(cover.Hides(Placed({3, -2, 1}, {1, 1, 1}), PrimitiveKind::Box));
}

class RenderQueueCoverTest : public ::testing::Test {
protected:
    MeshRenderer& Add(PrimitiveKind kind, Vec3 position, Vec3 scale, Material& material) {
        GameObject& go = world.CreateObject("shape");
        go.transform().SetLocalPosition(position);
        go.transform().SetLocalScale(scale);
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
    q.Build(world, kTopDown, kEye, 0.0f);
    EXPECT_TRUE(q.backgroundHidden());
    // The meadow and the sunken box are the two left out.
    EXPECT_EQ(q.hiddenCount(), 2u);
    ASSERT_EQ(q.instances().size(), 2u);
    // The capsule comes before the floor although it was added later, so indices here do not
    // follow creation order.
    EXPECT_FLOAT_EQ(q.instances()[0].model[3].y, 1.0f) << "the fighter";
    EXPECT_FLOAT_EQ(q.instances()[1].model[0].x, 40.0f) << "the floor";

    // Where the view reaches the sky everything is drawn, over the background.
    const Vec3 low{0, 2, -10};
    q.Build(world, View(low, {0, 2, 10}), low, 0.0f);
    EXPECT_FALSE(q.backgroundHidden());
    EXPECT_EQ(q.hiddenCount(), 0u);
    EXPECT_EQ(q.instances().size(), 4u);

    // The queue built without a view culls nothing.
    q.Build(world, kEye, 0.0f);
    // The same queue is built again and again, so results of an earlier view must not linger.
    EXPECT_FALSE(q.backgroundHidden());
    EXPECT_EQ(q.instances().size(), 4u);
}

// The box lies wholly below the floor and would be left out under a solid one; both instances
// remain because the floor's material is transparent.
TEST_F(RenderQueueCoverTest, ASeeThroughFloorHidesNothing) {
    Material& glass = Materials::Get("cover test glass");
    glass.transparent = true;
    Add(PrimitiveKind::Plane, {0, 0, 0}, {40, 1, 40}, glass);
    Add(PrimitiveKind::Box, {2, -3, 2}, {1, 1, 1}, solid);
    RenderQueue q;
    q.Build(world, kTopDown, kEye, 0.0f);
    EXPECT_FALSE(q.backgroundHidden());
    EXPECT_EQ(q.instances().size(), 2u);
}

} // namespace
} // namespace engine
