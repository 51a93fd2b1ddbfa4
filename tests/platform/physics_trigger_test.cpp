/*
 * Steps a physics world full of overlapping spheres and checks which trigger contacts are
 * delivered, to whom and in what order. A test places objects through the fixture, moves them by
 * writing their transforms, steps the world and then takes the logged contacts, which empties the
 * log. A logged string has the receiver on the left of the arrow and the object it touched on the
 * right. Changes made between steps, whether to position, parent, layer or enabled state, show up
 * in the contacts of the following step. The last test runs with a layer matrix loaded from a
 * file.
 */
#include "physics_fixture.h"

namespace engine::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(PhysicsTest, TriggerPairIsReportedOnceToBothObjects) {
    Sphere("item", {0, 0, 0}, 0.5f, true, Layer::kItem);
    GameObject& fighter = Mover("fighter", {5, 0, 0}, 0.5f, false, Layer::kFighter);
    world.Step();
    EXPECT_TRUE(TakeContacts().empty());

    // The two radii add up to 1.0, so centres 0.8 apart overlap while the 5 units before did not.
    fighter.transform().SetPosition({0.8f, 0, 0});
    world.Step();
    EXPECT_EQ(TakeContacts(), (Strings{"item<-fighter", "fighter<-item"}));
    world.Advance(0.5f);
    EXPECT_TRUE(TakeContacts().empty()) << "a pair that stays overlapping is not reported again";

    // The step between the two moves lets the world see the separation. Without it the fighter
    // would go from 0.8 to 0.8 and the pair would count as still overlapping.
    fighter.transform().SetPosition({5, 0, 0});
    world.Step();
    fighter.transform().SetPosition({0.8f, 0, 0});
    world.Step();
    EXPECT_EQ(TakeContacts(), (Strings{"item<-fighter", "fighter<-item"})) << "leaving and coming back";
}

// Moves smaller than the broadphase's margin reach it only now and then, larger ones every step: either way
// a walk through an item and back is heard once each way, by both sides.
TEST_F(PhysicsTest, WalkingThroughAnItemAndBackIsHeardOnceEachWay) {
    Sphere("item", {0, 0, 0}, 0.5f, true, Layer::kItem);
    GameObject& fighter = Mover("fighter", {-4, 0, 0}, 0.5f, false, Layer::kFighter);
    for (const float stride : {0.07f, 0.3f, 0.9f}) {
        SCOPED_TRACE(stride);
        Strings heard;
        // The spheres overlap while x is between -1 and 1. Even the 0.9 stride lands inside that
        // span, at about -0.4 and 0.5, whereas a stride above 2 could jump over the item unheard.
        for (float x = -4.0f; x < 4.0f; x += stride) {
            fighter.transform().SetPosition({x, 0, 0});
            world.Step();
            for (const std::string& c : TakeContacts()) {
                heard.push_back(c);
            }
        }
        // The jump from the end of the first walk to 4.0 stays outside the overlap, so it adds no
        // contact. The walk back ends near -4, which leaves the pair apart for the next stride.
        for (float x = 4.0f; x > -4.0f; x -= stride) {
            fighter.transform().SetPosition({x, 0, 0});
            world.Step();
            for (const std::string& c : TakeContacts()) {
                heard.push_back(c);
            }
        }
        EXPECT_EQ(heard, (Strings{"item<-fighter", "fighter<-item", "item<-fighter", "fighter<-item"}));
    }
}

TEST_F(PhysicsTest, LeavingTheWorldAndComingBackReportsAgain) {
    GameObject& item = Sphere("item", {0, 0, 0}, 0.5f, true);
    GameObject& fighter = Mover("fighter", {0.5f, 0, 0}, 0.5f, false);
    world.Step();
    // Takes the first report out of the log, so each case below starts from an overlapping pair
    // that has already been heard.
    ASSERT_EQ(TakeContacts().size(), 2u);

    struct Case {
        const char* what;
        std::function<void(bool)> toggle;
    };
    const Case cases[] = {
        {"collider disabled", [&](bool on) { item.GetComponent<Collider>()->SetEnabled(on); }},
        {"item deactivated", [&](bool on) { item.SetActive(on); }},
        {"fighter deactivated", [&](bool on) { fighter.SetActive(on); }},
    };
    // A case ends with both objects back in the world and their contact taken, which is the state
    // the next case relies on. Nobody moves: going out and coming back is enough for a new report.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.toggle(false);
        world.Step();
        EXPECT_TRUE(TakeContacts().empty());
        c.toggle(true);
        world.Step();
        EXPECT_EQ(TakeContacts(), (Strings{"item<-fighter", "fighter<-item"}));
    }
}

// A report needs a trigger and a mover in the same pair. The orbs are triggers but nothing near
// them moves, and the bodies move but neither is a trigger.
TEST_F(PhysicsTest, StaticPairsAndPairsWithoutTriggerAreNeverReported) {
    // Two static triggers, a static trigger on static ground, and two moving solid bodies, all overlapping.
    Sphere("orbA", {0, 0, 0}, 0.5f, true);
    Sphere("orbB", {0.3f, 0, 0}, 0.5f, true);
    Box("ground", {0, -0.4f, 0}, {10, 0.2f, 10});
    Mover("bodyA", {10, 0, 0}, 0.5f, false);
    Mover("bodyB", {10.3f, 0, 0}, 0.5f, false);
    world.Advance(0.2f);
    EXPECT_TRUE(TakeContacts().empty());
}

TEST_F(PhysicsTest, MovingIsInheritedFromAParent) {
    // A hit zone is a plain trigger child of a fighter root that carries the mover.
    GameObject& root = world.CreateObject("fighter");
    root.AddComponent<Rigidbody>().isKinematic = true;
    // The zone gets no Rigidbody of its own, so its pair with the static wall counts as moving
    // only through the parent.
    Sphere("zone", {0, 0, 0}, 0.5f, true, Layer::kHitZone, &root.transform());
    Sphere("wall", {0.5f, 0, 0}, 0.5f, false, Layer::kStaticWorld);
    world.Step();
    EXPECT_EQ(TakeContacts(), (Strings{"zone<-wall", "wall<-zone"}));
}

TEST_F(PhysicsTest, MovingIsSeenWhenAMoverIsAddedOrAParentTakesTheObject) {
    // Two groups 5 units apart along z, so that each change below can affect just one of them.
    GameObject& item = Sphere("item", {0, 0, 0}, 0.5f, true);
    Sphere("wallA", {0.5f, 0, 0}, 0.5f, false, Layer::kStaticWorld);
    GameObject& zone = Sphere("zone", {0, 0, 5}, 0.5f, true);
    Sphere("wallB", {0.5f, 0, 5}, 0.5f, false, Layer::kStaticWorld);
    GameObject& fighter = world.CreateObject("fighter");
    fighter.AddComponent<Rigidbody>().isKinematic = true;
    fighter.transform().SetPosition({0, 0, 5});
    world.Step();
    EXPECT_TRUE(TakeContacts().empty()) << "nothing moves yet";

    // The item already overlapped wallA in the step before. Gaining a mover, without any change of
    // position, is what makes the pair reportable.
    item.AddComponent<Rigidbody>().isKinematic = true;
    world.Step();
    EXPECT_EQ(TakeContacts(), (Strings{"item<-wallA", "wallA<-item"}));

    // The zone has to keep its world position here. If its (0, 0, 5) were taken as local to the
    // fighter at z 5, it would land at z 10, away from wallB.
    zone.transform().SetParent(&fighter.transform());
    world.Step();
    EXPECT_EQ(TakeContacts(), (Strings{"zone<-wallB", "wallB<-zone"}));
}

TEST_F(PhysicsTest, ProjectileThroughTwoZonesReportsBothInCreationOrder) {
    Sphere("zoneB", {0.4f, 0, 0}, 0.5f, true, Layer::kHitZone);
    Sphere("zoneA", {-0.4f, 0, 0}, 0.5f, true, Layer::kHitZone);
    GameObject& shot = Mover("shot", {0, 5, 0}, 0.2f, true, Layer::kProjectile);
    world.Step();
    shot.transform().SetPosition({0, 0, 0});
    world.Step();
    // zoneB comes first because it was created first, although it is last by name. Within a pair
    // the older object hears first, here the zone.
    EXPECT_EQ(TakeContacts(), (Strings{"zoneB<-shot", "shot<-zoneB", "zoneA<-shot", "shot<-zoneA"}));
}

TEST_F(PhysicsTest, ReceiverThatDisablesItsColliderEndsLaterDeliveriesForIt) {
    struct Vanish : Component {
        // Runs inside the delivery of a step's contacts, so the pairs still waiting in that step
        // must notice that the collider is gone.
        void OnTriggerEnter(Collider&) override { GetComponent<Collider>()->SetEnabled(false); }
    };
    GameObject& shot = Mover("shot", {0, 0, 0}, 0.2f, true, Layer::kProjectile);
    shot.AddComponent<Vanish>();
    Sphere("zoneA", {0.4f, 0, 0}, 0.5f, true, Layer::kHitZone);
    Sphere("zoneB", {-0.4f, 0, 0}, 0.5f, true, Layer::kHitZone);
    // At 0.4 from both zones, within the radii's sum of 0.7, the shot would otherwise take part in
    // four deliveries. Even zoneA, the other half of the pair being delivered, hears nothing.
    world.Step();
    // The shot hears zoneA (its ContactLog runs before Vanish), then is out of the world.
    EXPECT_EQ(TakeContacts(), (Strings{"shot<-zoneA"}));
}

TEST_F(PhysicsTest, LayerChangeAtRunTimeIsSeenAtTheNextStep) {
    // Starts with no layers touching and allows a single pair, so the orb's layer alone decides
    // the outcome.
    LayerMatrix m = LayerMatrix::None();
    m.Set(Layer::kFighter, Layer::kRestingOrb, true);
    physics.SetLayers(m);
    GameObject& orb = Sphere("orb", {0, 0, 0}, 0.5f, true, Layer::kDefault);
    Mover("fighter", {0.5f, 0, 0}, 0.5f, false, Layer::kFighter);
    world.Step();
    EXPECT_TRUE(TakeContacts().empty()) << "Default does not touch Fighter in this matrix";
    orb.SetLayer(Layer::kRestingOrb);
    world.Step();
    EXPECT_EQ(TakeContacts(), (Strings{"orb<-fighter", "fighter<-orb"}));
}

class PhysicsMatrixTest : public PhysicsTest {
protected:
    PhysicsMatrixTest() : PhysicsTest(GameMatrix()) {}
    // Static because it builds the argument for the base constructor, before the object itself
    // exists.
    static LayerMatrix GameMatrix() {
        LayerMatrix m;
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed load marks
        // the test as failed and it carries on with whatever m holds.
        EXPECT_TRUE(LayerMatrix::LoadFile(DefaultLayerMatrixPath(), m));
        return m;
    }
};

TEST_F(PhysicsMatrixTest, TheGameMatrixDecidesWhichLayersTouch) {
    struct Case {
        int moverLayer;
        int triggerLayer;
        bool reported;
    };
    const Case cases[] = {
        {Layer::kFighter, Layer::kItem, true},        {Layer::kFighter, Layer::kRestingOrb, true},
        {Layer::kProjectile, Layer::kHitZone, true},  {Layer::kFighter, Layer::kHitZone, false},
        {Layer::kProjectile, Layer::kItem, false},    {Layer::kProjectile, Layer::kRestingOrb, false},
        {Layer::kStaticWorld, Layer::kFreeOrb, true}, {Layer::kHitZone, Layer::kItem, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(LayerName(c.moverLayer)) + " with " + std::string(LayerName(c.triggerLayer)));
        // Earlier pairs stay in the world, so each new pair is put 10 units further on, out of
        // their reach. The old ones keep overlapping and are not reported again, which leaves the
        // count below to the new pair: one contact per side, or none.
        x += 10.0f;
        Sphere("trigger", {x, 0, 0}, 0.5f, true, c.triggerLayer);
        Mover("mover", {x + 0.5f, 0, 0}, 0.5f, false, c.moverLayer);
        world.Step();
        EXPECT_EQ(TakeContacts().size(), c.reported ? 2u : 0u);
    }
}

} // namespace
} // namespace engine::test
