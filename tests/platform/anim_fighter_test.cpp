#include "platform/anim/animator.h"
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A stand-in for the fighter on the hero model: the attack step with the game's default timing
// (shot 0.12 s after the press, next press accepted 0.2 - 0.12 s after the shot), the weapon display and
// the hooks the controller calls. It presses attack as soon as a press is accepted, `throws` times.
struct Thrower : Component {
    Animator* animator = nullptr;
    int bullet = 2;
    int throws = 2;
    bool attackPoint = true; // the weapon in the hand
    float attackAnimTime = 0.0f;
    float attackEventTime = -1.0f;
    std::vector<std::string> order;
    std::vector<bool> weaponInHandAtPress;

    void Update() override {
        const float now = Time::time();
        if (throws > 0 && now >= attackAnimTime && attackAnimTime != -1.0f) {
            --throws;
            weaponInHandAtPress.push_back(attackPoint);
            order.push_back("Press");
            animator->CrossFade("Attack", 0.2f, 1);
            attackAnimTime = -1.0f;
            attackEventTime = now + 0.12f;
        }
        if (attackEventTime != -1.0f && now >= attackEventTime) {
            attackEventTime = -1.0f;
            attackAnimTime = now + 0.2f - 0.12f;
            --bullet;
            order.push_back("Shot");
            animator->SetBool("Reload", bullet != 0);
            attackPoint = false;
        }
    }
    bool OnMessage(std::string_view name, const std::any&) override {
        order.emplace_back(name);
        if (name == "Reload") {
            attackPoint = true;
        }
        return true;
    }
    void AttackStart() { order.push_back("AttackStart"); }
    void AttackEnd() {
        order.push_back("AttackEnd");
        attackPoint = true;
        if (bullet == 0) {
            animator->SetBool("Armed", false);
        }
    }
};

struct OnAttack : StateBehaviour {
    void OnStateEnter(Animator& animator, int) override { animator.GetComponent<Thrower>()->AttackStart(); }
};
struct ExitAttack : StateBehaviour {
    void OnStateEnter(Animator& animator, int) override { animator.GetComponent<Thrower>()->AttackEnd(); }
};

class FighterControllerTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        Animator::RegisterBehaviour("OnAttack", [] { return std::make_unique<OnAttack>(); });
        Animator::RegisterBehaviour("ExitAttack", [] { return std::make_unique<ExitAttack>(); });
    }
};

TEST_P(FighterControllerTest, AttackTimelineShowsTheWeaponRight) {
    World world{WorldDef{.fixedFrameTime = GetParam()}};
    GameObject& model = world.CreateObject("Model 0");
    Thrower& fighter = model.AddComponent<Thrower>();
    Animator& animator = model.AddComponent<Animator>("fighter");
    ASSERT_NE(animator.controller(), nullptr);
    fighter.animator = &animator;
    // What Begin does.
    animator.SetLayerWeight(1, 1.0f);
    animator.SetBool("Armed", true);
    animator.Play("Armed", 0, 0.0f);

    world.Advance(1.5f);

    // The reload puts a weapon back in the hand after each throw and before the next press; the attack's exit
    // state runs after the last throw.
    const std::vector<std::string> expected = {"Press",       "AttackStart", "Grunt", "Shot",   "Reload",   "Press",
                                               "AttackStart", "Grunt",       "Shot",  "Reload", "AttackEnd"};
    EXPECT_EQ(fighter.order, expected);
    EXPECT_EQ(fighter.weaponInHandAtPress, (std::vector<bool>{true, true}));
    // The last weapon is gone: the exit state disarmed the fighter and the legs follow.
    EXPECT_FALSE(animator.GetBool("Armed"));
    EXPECT_EQ(animator.GetCurrentState(0).name, "Unarmed");
    EXPECT_EQ(animator.GetCurrentState(1).name, "Empty");
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FighterControllerTest,
                         ::testing::Values(1.0f / 144, 1.0f / 60, 1.0f / 30, 0.05f, 0.1f));

TEST(FighterControllerData, HasTheStatesAndParametersTheFighterUses) {
    World world;
    GameObject& model = world.CreateObject("Model 0");
    Animator& animator = model.AddComponent<Animator>("fighter");
    ASSERT_EQ(animator.layerCount(), 2);
    for (const char* s : {"Armed", "Roll", "Dead1", "Dead2", "Dead3", "Dead4"}) {
        EXPECT_TRUE(animator.HasState(0, s)) << s;
    }
    for (const char* s : {"Attack", "Pick"}) {
        EXPECT_TRUE(animator.HasState(1, s)) << s;
    }
    const AnimatorController& c = *animator.controller();
    const std::pair<const char*, ParameterType> params[] = {{"Armed", ParameterType::Bool},
                                                            {"Reload", ParameterType::Bool},
                                                            {"Speed", ParameterType::Float},
                                                            {"AttackSpeed", ParameterType::Float},
                                                            {"Roll", ParameterType::Trigger}};
    for (const auto& [name, type] : params) {
        const int i = c.FindParameter(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c.parameters[size_t(i)].type, type) << name;
    }
}

TEST(FighterControllerData, RollTriggerRollsAndReturnsAndAttackSpeedQuickensTheThrow) {
    World world{WorldDef{.fixedFrameTime = 0.02f}};
    GameObject& model = world.CreateObject("Model 0");
    Animator& animator = model.AddComponent<Animator>("fighter");
    animator.SetBool("Armed", true);
    animator.SetTrigger("Roll");
    world.Step();
    EXPECT_EQ(animator.GetCurrentState(0).name, "Roll");
    EXPECT_FALSE(animator.GetBool("Roll"));
    world.Advance(0.5f);
    EXPECT_EQ(animator.GetCurrentState(0).name, "Armed");

    animator.SetFloat("AttackSpeed", 2.0f);
    animator.CrossFade("Attack", 0.2f, 1);
    for (int i = 0; i < 5; ++i) {
        world.Step();
    }
    EXPECT_NEAR(animator.GetCurrentState(1).normalizedTime, 0.4f, 1e-3f); // 0.1 s of 0.5 s at double speed

    // Death: the legs fade into the death pose and stay there.
    animator.CrossFade("Dead3", 0.1f, 0);
    animator.SetLayerWeight(1, 0.0f);
    world.Advance(3.0f);
    EXPECT_EQ(animator.GetCurrentState(0).name, "Dead3");
}

TEST(MenuControllerData, RunAndAttackDriveTheMenuModel) {
    for (const char* name : {"menu", "menu_female"}) {
        SCOPED_TRACE(name);
        World world{WorldDef{.fixedFrameTime = 0.02f}};
        GameObject& model = world.CreateObject("Model 0");
        Thrower& events = model.AddComponent<Thrower>();
        events.throws = 0;
        Animator& animator = model.AddComponent<Animator>(name);
        animator.SetBool("Run", true);
        world.Advance(0.3f);
        EXPECT_EQ(animator.GetCurrentState(0).name, "Run");
        animator.SetTrigger("Attack");
        world.Advance(1.5f);
        EXPECT_EQ(events.order, (std::vector<std::string>{"Attack"})); // one shake and grunt per attack
        EXPECT_EQ(animator.GetCurrentState(0).name, "Run");
    }
}

} // namespace
} // namespace engine
