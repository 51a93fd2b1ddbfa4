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
        go.transform().localPosition = position;
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = kind;
        r.materials = {&material};
        return r;
    }

    World world;
    Material& solid = Materials::Get("test solid");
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
    child.transform().SetParent(&parent.transform());
    parent.SetActive(false);

    RenderQueue q;
    q.Build(world, {0, 0, 0}, 0.0f);
    ASSERT_EQ(q.instances().size(), 1u);
    EXPECT_FLOAT_EQ(q.instances()[0].model[3].x, 0.0f);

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
        const DrawInstance& d = q.instances().at(0);
        EXPECT_NEAR(d.rim.x, 1.0f * 2.0f * 0.5f * pulse, 1e-5f);
        EXPECT_NEAR(d.rim.y, 0.5f * 2.0f * 0.5f * pulse, 1e-5f);
        EXPECT_NEAR(d.emission.x, 0.4f * pulse, 1e-5f);
        EXPECT_EQ(d.color, solid.color);
    }
    EXPECT_NE(RenderQueue::Pulse(0.0f), RenderQueue::Pulse(0.3f));
}

TEST_F(RenderQueueTest, InstanceMaterialChangesOneObjectOnly) {
    MeshRenderer& a = Add(PrimitiveKind::Box, {0, 0, 0}, solid);
    MeshRenderer& b = Add(PrimitiveKind::Box, {1, 0, 0}, solid);
    Material& own = a.InstanceMaterial(0);
    own.color = {1, 0, 0, 1};
    EXPECT_EQ(&a.InstanceMaterial(0), &own);
    EXPECT_EQ(b.materials[0], &solid);
    EXPECT_NE(solid.color, own.color);

    // A fresh overlay copy starts invisible, so adding one changes nothing on screen.
    Material& flash = b.InstanceMaterial(1);
    RenderQueue q;
    q.Build(world, {0, 0, 0}, 0.0f);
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

    fighter.transform().localPosition = {3, 2, 4}; // halfway to the fade height
    q.Build(world, {}, 0.0f);
    ASSERT_EQ(q.shadows().size(), 1u);
    EXPECT_EQ(Vec3(q.shadows()[0].centerRadius), Vec3(3, 0.02f, 4));
    EXPECT_FLOAT_EQ(q.shadows()[0].centerRadius.w, 0.75f);
    EXPECT_FLOAT_EQ(q.shadows()[0].color.w, 0.2f);

    fighter.transform().localPosition = {0, 5, 0};
    q.Build(world, {}, 0.0f);
    EXPECT_TRUE(q.shadows().empty());

    Material& orb = Materials::Get("test orb");
    orb.emission = {0.2f, 0.8f, 1.0f, 1.0f};
    orb.glow = 2.0f;
    MeshRenderer& r = Add(PrimitiveKind::Sphere, {1, 0.5f, 1}, orb);
    r.transform().localScale = Vec3(0.4f);
    q.Build(world, {}, 0.0f);
    ASSERT_EQ(q.glows().size(), 1u);
    EXPECT_EQ(Vec3(q.glows()[0].centerRadius), Vec3(1, 0.5f, 1));
    EXPECT_NEAR(q.glows()[0].centerRadius.w, 2.0f * 0.2f, 1e-5f);
    EXPECT_NEAR(q.glows()[0].color.y, 0.8f, 1e-5f);
}

} // namespace
} // namespace engine
