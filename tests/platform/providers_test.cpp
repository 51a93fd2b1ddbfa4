/*
 * Checks that a world answers a request for an interface with the component that offered itself
 * last. Answerer registers in Awake and withdraws in OnDestroy, so the tests change the answer
 * just by creating and destroying objects. The number given to each Answerer tells which one
 * replied.
 */
#include "platform/core/world.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// An interface a lower layer declares and a component above answers.
struct Answer {
    virtual ~Answer() = default;
    virtual int Value() const = 0;
};

struct Answerer : Component, Answer {
    explicit Answerer(int v) : value(v) {}
    int value;
    int Value() const override { return value; }
    // Registered under the interface type, so a caller can ask for Answer without knowing
    // Answerer.
    void Awake() override { gameObject().world().providers().Provide<Answer>(*this); }
    void OnDestroy() override { gameObject().world().providers().Withdraw<Answer>(*this); }
};

TEST(Providers, TheLastProvidedAnswersAndAnEarlierOneLeavingChangesNothing) {
    World world;
    GameObject& first = world.CreateObject("first");
    first.AddComponent<Answerer>(1);
    EXPECT_EQ(world.providers().Get<Answer>()->Value(), 1);
    GameObject& second = world.CreateObject("second");
    second.AddComponent<Answerer>(2);
    EXPECT_EQ(world.providers().Get<Answer>()->Value(), 2);
    // The second has already taken over, so the first one's withdrawal must leave it in place and
    // not simply clear the entry.
    world.Destroy(first);
    world.Step();
    ASSERT_NE(world.providers().Get<Answer>(), nullptr);
    EXPECT_EQ(world.providers().Get<Answer>()->Value(), 2);
    world.Destroy(second);
    world.Step();
    EXPECT_EQ(world.providers().Get<Answer>(), nullptr) << "nothing answers once its provider is gone";
}

TEST(Providers, EachWorldAnswersWithItsOwnObjects) {
    World a;
    a.CreateObject("a").AddComponent<Answerer>(1);
    World b;
    // World a already has a provider at this point, so a lookup shared between worlds would find
    // it here.
    EXPECT_EQ(b.providers().Get<Answer>(), nullptr);
    b.CreateObject("b").AddComponent<Answerer>(2);
    EXPECT_EQ(a.providers().Get<Answer>()->Value(), 1);
    EXPECT_EQ(b.providers().Get<Answer>()->Value(), 2);
}

} // namespace
} // namespace engine
