/*
 * Checks what overlap and ray queries answer, and when they notice that a collider has changed.
 * Objects come from the fixture's helpers and are recognised by name, so most expectations are
 * lists of names. Some queries follow a change directly, some follow SyncTransforms, and one test
 * asks from inside a frame, where objects with a rigid body and those without are treated
 * differently. The last test leaves the world aside and checks how layer matrix text is read and
 * its errors logged.
 */
#include "physics_fixture.h"

#include "platform/core/log.h"
#include "platform/physics/mesh_collider.h"

#include <fstream>
#include <functional>

namespace engine::test {
namespace {

// Keeps the order of the query's answer, so comparing the result checks order as well as content.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (const Collider* c : colliders) {
        out.push_back(c->gameObject().name);
    }
    return out;
}

TEST_F(PhysicsTest, OverlapSphereSeesTriggersFiltersByMaskAndKeepsCreationOrder) {
    Sphere("orbFar", {3, 0, 0}, 0.5f, true, Layer::kRestingOrb);
    Sphere("orbNear", {1, 0, 0}, 0.5f, true, Layer::kRestingOrb);
    Sphere("item", {0.5f, 0, 0}, 0.3f, true, Layer::kItem);
    Box("wall", {0, 0, 2.2f}, {4, 2, 0.2f});
    Sphere("orbOut", {0, 0, -4}, 0.5f, true, Layer::kRestingOrb);

    const uint32_t orbsAndWalls = LayerMask(Layer::kRestingOrb) | LayerMask(Layer::kStaticWorld);
    // orbFar comes first though orbNear is closer, as creation order counts and distance does not.
    // The item is within reach but not in the mask; orbOut ends at z = -3.5, half a unit beyond
    // the sphere.
    EXPECT_EQ(Names(physics.OverlapSphere({0, 0, 0}, 3.0f, orbsAndWalls)),
              (std::vector<std::string>{"orbFar", "orbNear", "wall"}));
    // The static call finds the fixture's physics world by itself.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3.0f, LayerMask(Layer::kItem))),
              (std::vector<std::string>{"item"}));
    // Boxes are exact: the sphere reaches the wall's face at z = 2.1 but not its corner region.
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 0}, 2.05f, LayerMask(Layer::kStaticWorld)).empty());
    // The nearest point of the wall is its edge at x = 2, z = 2.3, which is 0.86 away and beyond
    // the radius of 0.6.
    EXPECT_TRUE(physics.OverlapSphere({2.5f, 0, 3}, 0.6f, LayerMask(Layer::kStaticWorld)).empty());
}

TEST_F(PhysicsTest, QueriesReadObjectsMovedByCode) {
    GameObject& item = Sphere("item", {0, 0, 0}, 0.3f, true, Layer::kItem);
    ASSERT_EQ(physics.OverlapSphere({0, 0, 0}, 0.3f, kAllLayers).size(), 1u);
    item.transform().SetPosition({10, 0, 0}); // a pooled pickup put somewhere else
    // No SyncTransforms or step in between: a query made outside a frame reads the new position by
    // itself.
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 0}, 0.3f, kAllLayers).empty());
    // The centres are 0.5 apart and the radii add up to 0.6, so the spheres just overlap.
    EXPECT_EQ(physics.OverlapSphere({10, 0, 0.5f}, 0.3f, kAllLayers).size(), 1u);
    // An inactive object drops out of queries though its transform still stands at the place asked
    // about.
    item.SetActive(false);
    EXPECT_TRUE(physics.OverlapSphere({10, 0, 0}, 1.0f, kAllLayers).empty());
}

// A still collider is not re-read from its parents; every change that moves its pose must still be seen.
TEST_F(PhysicsTest, QueriesSeeEveryLocalChangeThatMovesAChildCollider) {
    GameObject& holder = world.CreateObject("holder");
    GameObject& item = Sphere("item", {0, 0, 0}, 0.3f, true, Layer::kItem, &holder.transform());
    GameObject& carrier = world.CreateObject("carrier");
    carrier.transform().SetPosition({0, 0, 50});
    // True only if the item is the sole hit. The probe of 0.1 and the item of 0.3 meet within 0.4,
    // and each change below moves the item by more than that, so a stale pose fails.
    auto at = [&](Vec3 p) {
        return Names(physics.OverlapSphere(p, 0.1f, kAllLayers)) == std::vector<std::string>{"item"};
    };
    ASSERT_TRUE(at({0, 0, 0}));
    // The changes add up, so their order matters and each expected place builds on the one before.
    // The local x of 2 becomes 4 under a scale of 2, then -4 after the half turn; the carrier adds
    // its z of 50 to the holder's 3, and finally 1 in y.
    const struct {
        const char* change;
        std::function<void()> apply;
        Vec3 expected;
    } cases[] = {
        {"own local position",
         [&] {
             item.transform().SetLocalPosition({2, 0, 0});
         },
         {2, 0, 0}},
        {"parent local position",
         [&] {
             holder.transform().SetLocalPosition({0, 0, 3});
         },
         {2, 0, 3}},
        {"parent local scale", [&] { holder.transform().SetLocalScale(Vec3(2.0f)); }, {4, 0, 3}},
        {"parent local rotation", [&] { holder.transform().SetLocalRotation(Yaw(180.0f)); }, {-4, 0, 3}},
        {"parent put under a moved object, locals kept",
         [&] { holder.transform().SetParent(&carrier.transform(), false); },
         {-4, 0, 53}},
        {"grandparent moved",
         [&] { carrier.transform().SetLocalPosition(carrier.transform().localPosition() + Vec3(0, 1, 0)); },
         {-4, 1, 53}},
    };
    for (const auto& c : cases) {
        c.apply();
        physics.SyncTransforms();
        EXPECT_TRUE(at(c.expected)) << c.change;
    }
}
// Nothing writes to a still collider's transform here: what moves it is its own fields.
TEST_F(PhysicsTest, QueriesSeeAStillColliderResizedOrRecentred) {
    GameObject& item = Sphere("item", {0, 0, 0}, 0.3f, true);
    auto& sphere = *item.GetComponent<SphereCollider>();
    auto hits = [&](Vec3 p) { return !physics.OverlapSphere(p, 0.05f, kAllLayers).empty(); };
    // The probe of 0.05 at 0.5 is out of reach of a radius of 0.3 but lies inside one of 0.6.
    ASSERT_FALSE(hits({0, 0, 0.5f}));
    sphere.SetRadius(0.6f);
    physics.SyncTransforms();
    EXPECT_TRUE(hits({0, 0, 0.5f})) << "grown";
    sphere.SetCenter({0, 0, 5});
    physics.SyncTransforms();
    EXPECT_TRUE(hits({0, 0, 5.5f})) << "recentred";
    // The old place must be empty too: a collider found at both would mean that its former bounds
    // were kept.
    EXPECT_FALSE(hits({0, 0, 0.5f})) << "recentred";
}

// The collider watched its old parent; that parent goes before the step notices the new hierarchy.
TEST_F(PhysicsTest, AStillColliderOutlivesAParentItLeft) {
    GameObject& holder = world.CreateObject("holder");
    holder.transform().SetPosition({0, 0, 3});
    GameObject& item = Sphere("item", {0, 0, 3}, 0.3f, true, Layer::kItem, &holder.transform());
    // Lets physics take in the item under its holder first. Leaving the holder and destroying it
    // then both fall between two syncs.
    physics.SyncTransforms();
    item.transform().SetParent(nullptr);
    world.Destroy(holder);
    item.transform().SetPosition({7, 0, 0});
    physics.SyncTransforms();
    EXPECT_EQ(Names(physics.OverlapSphere({7, 0, 0}, 0.1f, kAllLayers)), std::vector<std::string>{"item"});
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 3}, 0.1f, kAllLayers).empty());
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHitIncludingTriggers) {
    GameObject& root = world.CreateObject("fighter");
    root.transform().SetPosition({0, 0, 5});
    Sphere("zone", {0, 1, 5}, 0.5f, true, Layer::kHitZone, &root.transform());
    Box("wall", {0, 1, 8}, {4, 2, 0.2f});

    RaycastHit hit;
    // The direction has length 2, yet the distance comes back in world units: the zone's near side
    // is at 5 - 0.5 = 4.5.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 2}, 9.0f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "zone");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // The mask leaves out the zone, so the ray goes on to the wall's near face at 8 - 0.1 = 7.9.
    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 9.0f, LayerMask(Layer::kStaticWorld), &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "wall");
    EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);

    // A fighter's own look starts inside its zone: it sees past it.
    ASSERT_TRUE(physics.Raycast({0, 1, 5}, {0, 0, 1}, 9.0f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "wall");
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);

    // A null hit is allowed when only the yes or no matters. The limit of 4 ends short of the zone
    // at 4.5.
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 4.0f, kAllLayers, nullptr)) << "too short";
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, -1}, 9.0f, kAllLayers, nullptr)) << "wrong way";
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 0}, 9.0f, kAllLayers, nullptr)) << "no direction";
}

TEST_F(PhysicsTest, RaysMeetCapsulesOnTheSideAndOnTheCaps) {
    // A hit zone: radius 0.5, 2 tall, so the caps' centres are at y = 0.5 and y = 1.5.
    GameObject& zone = world.CreateObject("zone");
    zone.transform().SetPosition({0, 0, 5});
    auto& capsule = zone.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(2.0f);
    capsule.SetCenter({0, 1, 0});
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        float distance; // < 0: a miss
        Vec3 normal;
    };
    // For the upper cap, the ray at y = 1.8 passes 0.3 above the cap's centre at 1.5. It meets the
    // surface sqrt(0.25 - 0.09) = 0.4 before the centre, so at z = 4.6, and the normal is (0, 0.3,
    // -0.4) / 0.5. A ray that starts inside counts as a miss.
    const Case cases[] = {
        {"side", {0, 1, 0}, {0, 0, 1}, 4.5f, {0, 0, -1}},
        {"upper cap", {0, 1.8f, 0}, {0, 0, 1}, 4.6f, {0, 0.6f, -0.8f}},
        {"top", {0, 5, 5}, {0, -1, 0}, 3.0f, {0, 1, 0}},
        {"grazing past", {0.51f, 1, 0}, {0, 0, 1}, -1, {}},
        {"over the top", {0, 2.01f, 0}, {0, 0, 1}, -1, {}},
        {"pointing away", {0, 1, 0}, {0, 0, -1}, -1, {}},
        {"from inside", {0, 1.2f, 5.1f}, {0, 0, 1}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool hits = physics.Raycast(c.origin, c.direction, 9.0f, kAllLayers, &hit);
        // An assertion, since hit has nothing to compare after a miss.
        ASSERT_EQ(hits, c.distance >= 0);
        if (hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-3f);
        }
    }
    // Turned on its side under a parent, the capsule lies along x.
    GameObject& arm = world.CreateObject("arm");
    // A quarter turn about z takes local +y to -x. The capsule's centre, 1 up its own axis, lands
    // at (-1, 1, 20) and its body spans x from -2 to 0.
    arm.transform().SetPositionAndRotation({0, 1, 20}, glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
    zone.transform().SetParent(&arm.transform(), false);
    // SetParent with false kept the local position of (0, 0, 5), which would push the zone out to
    // z = 25.
    zone.transform().SetLocalPosition(Vec3(0.0f));
    RaycastHit hit;
    // At x = -1.3 an upright capsule of radius 0.5 would be missed; the turned one is met on its
    // side at 20 - 0.5 = 19.5.
    ASSERT_TRUE(physics.Raycast({-1.3f, 1, 10}, {0, 0, 1}, 20.0f, kAllLayers, &hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // The reverse check: standing upright, the capsule would reach from y = 1 to 3 and be hit
    // here. Lying down it ends at y = 1.5.
    EXPECT_FALSE(physics.Raycast({0, 2.3f, 10}, {0, 0, 1}, 20.0f, kAllLayers, nullptr));
}

TEST_F(PhysicsTest, QueriesInAFrameFollowMoversAndSyncTransformsReadsTheRest) {
    // Of the three, only the runner has a rigid body from the start.
    GameObject& runner = Mover("runner", {0, 0, 0}, 0.5f, true);
    GameObject& pickup = Sphere("pickup", {0, 0, 3}, 0.5f, true);
    GameObject& crate = Sphere("crate", {0, 0, 6}, 0.5f, true);
    // Runs the test's code inside the frame's phases, since queries made there behave differently
    // from those made between steps.
    struct Probe : Component {
        std::function<void()> update;
        std::function<void()> lateUpdate;
        void Update() override { update(); }
        void LateUpdate() override { lateUpdate(); }
    };
    std::vector<std::string> seen;
    auto& probe = world.CreateObject("probe").AddComponent<Probe>();
    probe.update = [&] {
        EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.5f, kAllLayers)), (std::vector<std::string>{"runner"}));
        runner.transform().SetPosition({10, 0, 0});
        pickup.AddComponent<Rigidbody>().isKinematic = true; // now it moves, so per-phase queries re-read it
        pickup.transform().SetPosition({10, 0, 1});
        crate.transform().SetPosition({10, 0, -1});
    };
    // Asks twice from the same spot, before and after SyncTransforms, and joins both answers into
    // one list. All three objects stand within reach by now.
    probe.lateUpdate = [&] {
        seen = Names(Physics::OverlapSphere({10, 0, 0}, 1.0f, kAllLayers));
        Physics::SyncTransforms();
        const auto all = Names(Physics::OverlapSphere({10, 0, 0}, 1.0f, kAllLayers));
        seen.insert(seen.end(), all.begin(), all.end());
    };
    world.Step();
    // At least 2 names from the first answer and 3 from the second; the iterator sums below need
    // that many. The crate has no body, so whether the first answer holds it is left open, and
    // only the first two and last three names are checked.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 2), (std::vector<std::string>{"runner", "pickup"}));
    EXPECT_EQ(std::vector<std::string>(seen.end() - 3, seen.end()),
              (std::vector<std::string>{"runner", "pickup", "crate"}));
}

TEST_F(PhysicsTest, RaycastTieGoesToTheEarlierCollider) {
    // Both boxes fill the same space and are entered at z = 4.5, so distance cannot choose between
    // them.
    Box("first", {0, 0, 5}, {2, 2, 1});
    Box("second", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "first");
}

TEST_F(PhysicsTest, MeshColliderAnswersQueriesOnItsTriangles) {
    GameObject& ground = world.CreateObject("ground");
    auto& mesh = ground.AddComponent<MeshCollider>();
    mesh.SetEnabled(false); // fill the mesh, then let it enter the world
    mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Two triangles that share the diagonal from corner 0 to corner 2 and together cover the 10 by
    // 10 square.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    mesh.SetEnabled(true);

    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({1, 3, 1}, {0, -1, 0}, 10.0f, kAllLayers, &hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // The sign is left open: the test accepts a normal on either side of the triangle.
    EXPECT_NEAR(std::abs(hit.normal.y), 1.0f, 1e-3f);
    // The surface is flat at y = 0, so a sphere of 0.5 touches it from a height of 0.4 but not
    // from 0.6. At x = 6 it is a whole unit past the edge.
    EXPECT_EQ(physics.OverlapSphere({1, 0.4f, 1}, 0.5f, kAllLayers).size(), 1u);
    EXPECT_TRUE(physics.OverlapSphere({1, 0.6f, 1}, 0.5f, kAllLayers).empty());
    EXPECT_TRUE(physics.OverlapSphere({6, 0, 0}, 0.5f, kAllLayers).empty());
}

TEST(PhysicsLayers, MatrixFileErrorsAreLoggedAndLeaveTheMatrixAlone) {
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    // Collects each logged line, so a case can check how many there were as well as their text.
    Log::SetObserver([&](std::string_view line) { lines.emplace_back(line); });
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"{ not json", "is not valid JSON"},
        {R"({"layers": {}})", "has no \"touch\" object"},
        {R"({"touch": {"Fighters": ["Item"]}})", "unknown layer \"Fighters\""},
        {R"({"touch": {"Fighter": ["Item", 3]}})", "lists unknown layer 3"},
        {R"({"touch": {"Fighter": "Item"}})", "must list layer names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lines.clear();
        // Starts with all pairs touching, so a failed parse that cleared or replaced the matrix
        // would show in the Item and HitZone pair below.
        LayerMatrix m = LayerMatrix::All();
        EXPECT_FALSE(LayerMatrix::Parse(c.text, "layers.json", m));
        EXPECT_TRUE(m.Touches(Layer::kItem, Layer::kHitZone));
        // One fault gives exactly one line, which names the source and the reason.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("layers.json"), std::string::npos);
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
    lines.clear();
    LayerMatrix m;
    EXPECT_FALSE(LayerMatrix::LoadFile("/nonexistent/physics_layers.json", m));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot open /nonexistent/physics_layers.json"), std::string::npos);

    // Only Fighter lists Item, yet the pair holds when asked the other way round. Fighter with
    // itself is not listed and so does not touch.
    ASSERT_TRUE(LayerMatrix::Parse(R"({"touch": {"Fighter": ["Item"]}})", "inline", m));
    EXPECT_TRUE(m.Touches(Layer::kItem, Layer::kFighter)) << "pairs are symmetric";
    EXPECT_FALSE(m.Touches(Layer::kFighter, Layer::kFighter));
    // The log's settings are shared by the whole program and the observer refers to the local list
    // of lines, so both are put back here.
    Log::SetObserver({});
    Log::SetQuiet(false);
}

} // namespace
} // namespace engine::test
