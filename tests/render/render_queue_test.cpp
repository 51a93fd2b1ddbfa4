/*
 * Fills small worlds with shapes and shadows, has RenderQueue turn them into draw lists, and
 * checks those lists without drawing anything. The fixture's Add puts one MeshRenderer on a new
 * object; Build then reads the world, and each batch it yields points into the instance list by a
 * first index and a count. Blob shadows, glows and contact shadows come back in lists of their
 * own. Tests that change the world build the same queue again before reading it. Materials are
 * looked up by name, and those a test alters have names of their own, which keeps the shared solid
 * one plain.
 */
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/render_queue.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class RenderQueueTest : public ::testing::Test {
protected:
    MeshRenderer& Add(PrimitiveKind kind, Vec3 position, Material& material) {
        GameObject& go = world.CreateObject("shape");
        go.transform().SetLocalPosition(position);
        auto& r = go.AddComponent<MeshRenderer>();
        // The renderer holds pointers to materials, so shapes added with the same one share it,
        // and a later change to it reaches them all.
        r.mesh = kind;
        r.materials = {&material};
        return r;
    }

    World world;
    Material& solid = Materials::Get("test solid");
    // A reference member must be bound where it is initialised, so the lambda both looks the
    // material up and marks it transparent before a test body runs.
    Material& glass = []() -> Material& {
        Material& m = Materials::Get("test glass");
        m.transparent = true;
        return m;
    }();
};

TEST_F(RenderQueueTest, OpaqueShapesBatchByKindThenTransparentFarToNear) {
    Add(PrimitiveKind::Sphere, {0, 0, 1}, solid);
    Add(PrimitiveKind::Box, {0, 0, 2}, solid);
    Add(PrimitiveKind::Sphere, {0, 0, 3}, solid);
    Add(PrimitiveKind::Box, {0, 0, 4}, glass);     // near
    Add(PrimitiveKind::Box, {0, 0, 20}, glass);    // far
    Add(PrimitiveKind::Sphere, {0, 0, 10}, glass); // between

    // Six shapes make five batches: the solid box alone, the two solid spheres together, and three
    // glass shapes one by one. The solid spheres were added with a box between them, so the merge
    // comes from sorting, not from the order of adding.
    RenderQueue q;
    q.Build(world, {0, 0, 0}, 0.0f);
    ASSERT_EQ(q.instances().size(), 6u);
    ASSERT_EQ(q.batches().size(), 5u);
    EXPECT_EQ(q.batches()[0].mesh, PrimitiveKind::Box);
    EXPECT_EQ(q.batches()[0].count, 1u);
    EXPECT_EQ(q.batches()[1].mesh, PrimitiveKind::Sphere);
    EXPECT_EQ(q.batches()[1].count, 2u);
    EXPECT_FALSE(q.batches()[1].transparent);
    // Transparent ones keep strict distance order even though it splits shapes into separate draws.
    const float expectedZ[] = {20, 10, 4};
    for (int i = 0; i < 3; ++i) {
        const DrawBatch& b = q.batches()[size_t(2 + i)];
        EXPECT_TRUE(b.transparent);
        EXPECT_EQ(b.count, 1u);
        // Column 3 of the model matrix is the translation. With the eye at the origin and the
        // shapes on the z axis, z is also the distance that is sorted on.
        EXPECT_FLOAT_EQ(q.instances()[b.first].model[3].z, expectedZ[i]);
    }
}

// A rim light needs lighting per pixel, so shapes with one are drawn apart from those without.
TEST_F(RenderQueueTest, ShapesWithARimLightBatchApart) {
    Material& rimmed = Materials::Get("test rimmed");
    rimmed.rim = 0.5f;
    Add(PrimitiveKind::Box, {0, 0, 1}, rimmed);
    Add(PrimitiveKind::Box, {0, 0, 2}, solid);
    Add(PrimitiveKind::Sphere, {0, 0, 3}, solid);
    Add(PrimitiveKind::Box, {0, 0, 4}, solid);
    // An overlay that is still invisible adds no rim.
    Add(PrimitiveKind::Box, {0, 0, 5}, solid).InstanceMaterial(1);

    RenderQueue q;
    q.Build(world, {0, 0, 0}, 0.0f);
    // The kind of mesh sorts before the rim, and plain before rimmed: boxes at z 2, 4 and 5, then
    // the rimmed box at z 1, then the sphere.
    ASSERT_EQ(q.batches().size(), 3u);
    EXPECT_EQ(q.batches()[0].mesh, PrimitiveKind::Box);
    EXPECT_FALSE(q.batches()[0].rim);
    EXPECT_EQ(q.batches()[0].count, 3u);
    EXPECT_EQ(q.batches()[1].mesh, PrimitiveKind::Box);
    EXPECT_TRUE(q.batches()[1].rim);
    EXPECT_EQ(q.batches()[1].count, 1u);
    EXPECT_FLOAT_EQ(q.instances()[q.batches()[1].first].model[3].z, 1.0f);
    EXPECT_EQ(q.batches()[2].mesh, PrimitiveKind::Sphere);
    EXPECT_FALSE(q.batches()[2].rim);
}

TEST_F(RenderQueueTest, HiddenRenderersAndInactiveObjectsAreNotDrawn) {
    Add(PrimitiveKind::Box, {0, 0, 0}, solid);
    Add(PrimitiveKind::Box, {1, 0, 0}, solid).SetEnabled(false);
    Add(PrimitiveKind::Box, {2, 0, 0}, solid).gameObject().SetActive(false);
    GameObject& parent = world.CreateObject("parent");
    MeshRenderer& child = Add(PrimitiveKind::Box, {3, 0, 0}, solid);
    // The child's own object stays active and its renderer enabled; only the inactive parent hides
    // it, so the queue has to heed the whole chain of parents.
    child.transform().SetParent(&parent.transform());
    parent.SetActive(false);

    RenderQueue q;
    q.Build(world, {0, 0, 0}, 0.0f);
    ASSERT_EQ(q.instances().size(), 1u);
    EXPECT_FLOAT_EQ(q.instances()[0].model[3].x, 0.0f);

    // Waking the parent brings back its child alone, 1 + 1 = 2; the disabled renderer and the
    // inactive object still stay out.
    parent.SetActive(true);
    q.Build(world, {0, 0, 0}, 0.0f);
    EXPECT_EQ(q.instances().size(), 2u);
}

TEST_F(RenderQueueTest, OverlayAddsPulsingRimAndEmission) {
    Material& rage = Materials::Get("test rage");
    rage.color = {1.0f, 0.5f, 0.0f, 0.5f};
    rage.rim = 2.0f;
    rage.emission = {1.0f, 0.0f, 0.0f, 0.4f};
    rage.pulse = true;
    MeshRenderer& r = Add(PrimitiveKind::Capsule, {0, 0, 0}, solid);
    r.materials.push_back(&rage);

    RenderQueue q;
    for (float t : {0.0f, 0.3f}) {
        SCOPED_TRACE(t);
        q.Build(world, {0, 0, -5}, t);
        const float pulse = RenderQueue::Pulse(t);
        // The overlay's alpha weighs its rim: red is 1.0 * 2.0 * 0.5 = 1.0 and green 0.5 * 2.0 *
        // 0.5 = 0.5, each times the pulse. Emission is weighed by its own w instead, 1.0 * 0.4.
        // The base colour stays that of the first material.
        const DrawInstance& d = q.instances().at(0);
        EXPECT_NEAR(d.rim.x, 1.0f * 2.0f * 0.5f * pulse, 1e-5f);
        EXPECT_NEAR(d.rim.y, 0.5f * 2.0f * 0.5f * pulse, 1e-5f);
        EXPECT_NEAR(d.emission.x, 0.4f * pulse, 1e-5f);
        EXPECT_EQ(d.color, solid.color);
    }
    // Without this, a pulse that never changed would pass both rounds above.
    EXPECT_NE(RenderQueue::Pulse(0.0f), RenderQueue::Pulse(0.3f));
}

TEST_F(RenderQueueTest, InstanceMaterialChangesOneObjectOnly) {
    MeshRenderer& a = Add(PrimitiveKind::Box, {0, 0, 0}, solid);
    MeshRenderer& b = Add(PrimitiveKind::Box, {1, 0, 0}, solid);
    // Asking for slot 0 gives this renderer a material of its own in place of the shared one;
    // asking again must return the same copy, or earlier changes to it would be lost.
    Material& own = a.InstanceMaterial(0);
    own.color = {1, 0, 0, 1};
    EXPECT_EQ(&a.InstanceMaterial(0), &own);
    EXPECT_EQ(b.materials[0], &solid);
    EXPECT_NE(solid.color, own.color);

    // A fresh overlay copy starts invisible, so adding one changes nothing on screen.
    Material& flash = b.InstanceMaterial(1);
    RenderQueue q;
    q.Build(world, {0, 0, 0}, 0.0f);
    // A zero alpha is what makes the new overlay invisible, since the alpha scales the rim it
    // adds.
    EXPECT_EQ(flash.color.w, 0.0f);
    EXPECT_EQ(q.instances()[1].rim, Vec4(0.0f));
}

TEST_F(RenderQueueTest, BlobShadowsShrinkAndFadeWithHeightAndGlowsFollowTheirObject) {
    GameObject& fighter = world.CreateObject("fighter");
    auto& shadow = fighter.AddComponent<BlobShadow>();
    shadow.radius = 1.0f;
    shadow.opacity = 0.4f;
    RenderQueue q;
    q.Build(world, {}, 0.0f);
    ASSERT_EQ(q.shadows().size(), 1u);
    EXPECT_FLOAT_EQ(q.shadows()[0].centerRadius.w, 1.0f);
    EXPECT_FLOAT_EQ(q.shadows()[0].color.w, 0.4f);

    fighter.transform().SetLocalPosition({3, 2, 4}); // halfway to the fade height
    q.Build(world, {}, 0.0f);
    ASSERT_EQ(q.shadows().size(), 1u);
    // The shadow follows the object in x and z but stays just above the ground at 0.02, whatever
    // the object's height.
    EXPECT_EQ(Vec3(q.shadows()[0].centerRadius), Vec3(3, 0.02f, 4));
    // Halfway up, the radius has lost a quarter, 1.0 to 0.75, while the opacity has lost half, 0.4
    // to 0.2.
    EXPECT_FLOAT_EQ(q.shadows()[0].centerRadius.w, 0.75f);
    EXPECT_FLOAT_EQ(q.shadows()[0].color.w, 0.2f);

    // Height 2 was halfway, so the fade ends at 4; at 5 the shadow is left out of the list
    // altogether, not kept with zero opacity.
    fighter.transform().SetLocalPosition({0, 5, 0});
    q.Build(world, {}, 0.0f);
    EXPECT_TRUE(q.shadows().empty());

    Material& orb = Materials::Get("test orb");
    orb.emission = {0.2f, 0.8f, 1.0f, 1.0f};
    orb.glow = 2.0f;
    MeshRenderer& r = Add(PrimitiveKind::Sphere, {1, 0.5f, 1}, orb);
    r.transform().SetLocalScale(Vec3(0.4f));
    q.Build(world, {}, 0.0f);
    ASSERT_EQ(q.glows().size(), 1u);
    EXPECT_EQ(Vec3(q.glows()[0].centerRadius), Vec3(1, 0.5f, 1));
    // The glow is a multiple of the sphere's radius: a unit sphere scaled by 0.4 has radius 0.2,
    // and a glow of 2 makes 0.4.
    EXPECT_NEAR(q.glows()[0].centerRadius.w, 2.0f * 0.2f, 1e-5f);
    EXPECT_NEAR(q.glows()[0].color.y, 0.8f, 1e-5f);
}

// Round shapes small on screen take the coarse mesh, by the radius of their round cross-section over the
// distance; flat shapes and close-ups keep the one full mesh.
TEST_F(RenderQueueTest, RoundShapesSmallOnScreenTakeTheCoarseMesh) {
    struct Case {
        const char* what;
        PrimitiveKind kind;
        Vec3 scale;
        float distance;
        MeshDetail detail;
    };
    // Radius over distance, before the projection scales it, is about 0.2 / 17 = 0.012 for the far
    // head and 0.1 / 17 = 0.006 for the limb, both coarse. The near head has 0.2 / 3 = 0.067 and
    // the drum 1.5 / 17 = 0.088, both full. The limb's length of 2 would mislead if it counted.
    const Case cases[] = {
        {"a head across the arena", PrimitiveKind::Sphere, Vec3(0.4f), 17.0f, MeshDetail::Coarse},
        {"the same head on the menu's stage", PrimitiveKind::Sphere, Vec3(0.4f), 3.0f, MeshDetail::Full},
        {"a long thin limb: its cross-section counts",
         PrimitiveKind::Capsule,
         {0.2f, 2.0f, 0.2f},
         17.0f,
         MeshDetail::Coarse},
        {"a wide drum", PrimitiveKind::Cylinder, {3.0f, 0.2f, 3.0f}, 17.0f, MeshDetail::Full},
        {"a box has one mesh", PrimitiveKind::Box, Vec3(0.1f), 17.0f, MeshDetail::Full},
        {"behind the eye", PrimitiveKind::Sphere, Vec3(0.4f), -17.0f, MeshDetail::Full},
    };
    const Mat4 viewProj = glm::perspectiveLH_NO(glm::radians(50.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world for each case keeps the queue to a single shape, so batch 0 is the one under
        // test.
        World w;
        GameObject& go = w.CreateObject("shape");
        go.transform().SetLocalPosition({0, 0, c.distance});
        go.transform().SetLocalScale(c.scale);
        go.AddComponent<MeshRenderer>().mesh = c.kind;
        RenderQueue q;
        q.Build(w, viewProj, {0, 0, 0}, 0.0f);
        ASSERT_EQ(q.batches().size(), 1u);
        EXPECT_EQ(q.batches()[0].detail, c.detail);
        q.coarseRadius = 0.0f;
        q.Build(w, viewProj, {0, 0, 0}, 0.0f);
        EXPECT_EQ(q.batches()[0].detail, MeshDetail::Full) << "no thinning asked for";
    }
    // The coarse sphere must have less than a third of the full one's indices, or thinning would
    // save little.
    EXPECT_LT(PrimitiveMesh(PrimitiveKind::Sphere, MeshDetail::Coarse).indices.size() * 3,
              PrimitiveMesh(PrimitiveKind::Sphere).indices.size());
}

// Flagstones and bricks are drawn per pixel, so they batch apart from plain faces of the same shape.
TEST_F(RenderQueueTest, PatternedSurfacesBatchApartAndCarryTheirPattern) {
    Material& bricks = Materials::Get("test bricks");
    bricks.pattern = SurfacePattern::Bricks;
    bricks.patternScale = 0.9f;
    Material& sea = Materials::Get("test sea");
    sea.pattern = SurfacePattern::Waves;
    Add(PrimitiveKind::Box, {0, 0, 1}, solid);
    Add(PrimitiveKind::Box, {0, 0, 2}, bricks);
    Add(PrimitiveKind::Box, {0, 0, 3}, solid);
    Add(PrimitiveKind::Grid, {0, -1, 0}, sea);
    RenderQueue q;
    q.Build(world, {0, 0, 0}, 0.0f);
    // The two plain boxes merge although the bricks were added between them, and the sea makes the
    // third batch.
    ASSERT_EQ(q.batches().size(), 3u);
    EXPECT_EQ(q.batches()[0].pattern, SurfacePattern::None);
    EXPECT_EQ(q.batches()[0].count, 2u);
    EXPECT_EQ(q.batches()[1].pattern, SurfacePattern::Bricks);
    // The shader data carries the pattern as a float in params.z and its scale in params.w.
    const DrawInstance& brick = q.instances()[q.batches()[1].first];
    EXPECT_EQ(brick.params.z, float(SurfacePattern::Bricks));
    EXPECT_FLOAT_EQ(brick.params.w, 0.9f);
    EXPECT_EQ(q.batches()[2].pattern, SurfacePattern::None) << "the sea's waves are lit per vertex";
}

// A grid's hidden middle is where its draw starts, so grids that hide different middles cannot share a draw;
// only grids have rings, and no more than they have.
TEST_F(RenderQueueTest, AGridsHiddenMiddleGoesWithItsBatch) {
    Add(PrimitiveKind::Grid, {0, 0, 1}, solid).hiddenRings = 6;
    Add(PrimitiveKind::Grid, {0, 0, 2}, solid);
    Add(PrimitiveKind::Grid, {0, 0, 3}, solid).hiddenRings = 6;
    Add(PrimitiveKind::Grid, {0, 0, 4}, solid).hiddenRings = kGridRings + 5;
    Add(PrimitiveKind::Plane, {0, 0, 5}, solid).hiddenRings = 6;
    RenderQueue q;
    q.Build(world, {0, 0, 0}, 0.0f);
    // Five shapes make four batches, as the two grids hiding 6 rings merge. Batches of one kind
    // run from fewer hidden rings to more, and the plane's 6 is dropped to 0.
    ASSERT_EQ(q.batches().size(), 4u);
    EXPECT_EQ(q.batches()[0].mesh, PrimitiveKind::Plane);
    EXPECT_EQ(q.batches()[0].hiddenRings, 0);
    EXPECT_EQ(q.batches()[1].hiddenRings, 0);
    EXPECT_EQ(q.batches()[1].count, 1u);
    EXPECT_EQ(q.batches()[2].hiddenRings, 6);
    EXPECT_EQ(q.batches()[2].count, 2u);
    EXPECT_EQ(q.batches()[3].hiddenRings, kGridRings) << "the whole grid hidden, never past its end";
}

// The darkening round a wall's foot lies at the foot of its box, turned and sized with it.
TEST_F(RenderQueueTest, ContactShadowsLieAtTheFootOfTheirBox) {
    GameObject& wall = world.CreateObject("wall");
    wall.transform().SetPositionAndRotation({4, 1.25f, -2}, Yaw(30.0f));
    wall.transform().SetLocalScale({6, 2.5f, 1});
    auto& contact = wall.AddComponent<ContactShadow>();
    contact.spread = 0.8f;
    contact.opacity = 0.5f;
    RenderQueue q;
    q.Build(world, {}, 0.0f);
    ASSERT_EQ(q.contacts().size(), 1u);
    const ContactInstance& c = q.contacts()[0];
    EXPECT_NEAR(c.centerYaw.x, 4.0f, 1e-5f);
    // The box's centre is at 1.25 and half its height is 1.25, so its foot is at 0; the remaining
    // 0.015 is the lift above the ground.
    EXPECT_NEAR(c.centerYaw.y, 0.015f, 1e-5f) << "on the ground, just above it";
    EXPECT_NEAR(c.centerYaw.z, -2.0f, 1e-5f);
    // The box's own x axis, as the shader turns the footprint's x by the yaw.
    const Vec3 x = wall.transform().right();
    // Comparing cosine and sine, not the angle itself, fixes the direction of the turn yet accepts
    // angles that differ by whole turns.
    EXPECT_NEAR(std::cos(c.centerYaw.w), x.x, 1e-5f);
    EXPECT_NEAR(std::sin(c.centerYaw.w), x.z, 1e-5f);
    // Half of the box's scale in x and z: 6 / 2 = 3 and 1 / 2 = 0.5. The spread stays apart in z
    // and is not added to these.
    EXPECT_NEAR(c.halfSpreadDark.x, 3.0f, 1e-5f);
    EXPECT_NEAR(c.halfSpreadDark.y, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(c.halfSpreadDark.z, 0.8f);
    EXPECT_FLOAT_EQ(c.halfSpreadDark.w, 0.5f);
    wall.SetActive(false);
    q.Build(world, {}, 0.0f);
    EXPECT_TRUE(q.contacts().empty());
}

} // namespace
} // namespace engine
