#include "fighter/hero_rig.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fighter {
namespace {

// The menu's heroes run on the shop's stage through their Run state; their controllers have no speed, so the
// legs must read the state, and nothing is logged for a parameter the controller does not have.
TEST(HeroRigPace, MenuControllersRunThroughTheirRunState) {
    for (const char* controller : {"menu", "menu_female"}) {
        SCOPED_TRACE(controller);
        std::vector<std::string> logged;
        engine::Log::SetObserver([&](std::string_view line) { logged.emplace_back(line); });
        engine::World world;
        engine::GameObject& model = world.CreateObject("Hero");
        engine::Animator& animator = model.AddComponent<engine::Animator>(controller);
        HeroRig& rig = model.AddComponent<HeroRig>();
        rig.animator = &animator;

        world.Advance(0.5f);
        EXPECT_EQ(rig.Pace(), 0.0f);
        animator.SetBool("Run", true);
        world.Advance(0.1f); // half way through the fade into Run
        EXPECT_GT(rig.Pace(), 0.0f);
        EXPECT_LT(rig.Pace(), 1.0f);
        world.Advance(0.5f);
        EXPECT_EQ(rig.Pace(), 1.0f);
        animator.SetBool("Run", false);
        world.Advance(0.5f);
        EXPECT_EQ(rig.Pace(), 0.0f);

        engine::Log::SetObserver(nullptr);
        EXPECT_EQ(logged, std::vector<std::string>{});
    }
}

TEST(HeroRigPace, FighterControllerReadsItsSpeed) {
    engine::World world;
    engine::GameObject& model = world.CreateObject("Hero");
    engine::Animator& animator = model.AddComponent<engine::Animator>("fighter");
    HeroRig& rig = model.AddComponent<HeroRig>();
    rig.animator = &animator;
    animator.SetFloat("Speed", 0.6f);
    EXPECT_FLOAT_EQ(rig.Pace(), 0.6f);
    animator.SetFloat("Speed", 4.0f); // a burst past a run is held to the rig's range
    EXPECT_FLOAT_EQ(rig.Pace(), 1.5f);
}

} // namespace
} // namespace fighter
