/*
 * Checks the decisions of bots::CharacterAI: shooting, evading, choosing a target, resting and
 * chasing in survival, and rerolling skill on waking. Each match test starts a scene through the
 * fixture, places fighters at known spots, sets iq or match state directly, then calls Think or
 * Evade by hand and reads the flags and targets left behind. Random choices are checked by
 * counting many calls against an expected rate.
 */
#include "support/match_fixture.h"

#include "fighter/character_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"

namespace matchtest {
namespace {

class CharacterAITest : public MatchFixture {
protected:
    // maxPlayer counts the player as well, so 3 bots need a limit of 4. Items and energy are set
    // to none, leaving the fighters alone in the scene, and the bots are frozen so that the tests
    // drive their decisions.
    void StartWithBots(const char* scene, int bots) {
        StartMatch(scene, [bots](match::GameManager& m) {
            m.maxPlayer = bots + 1;
            m.maxItem = 0;
            m.maxEnergy = 0;
        });
        FreezeBots();
    }
};

TEST(CharacterAIChances, ShootChanceBySkill) {
    // The chance rises with skill up to 4 and 5, which always shoot; values outside 0 to 5 give 0
    // instead of being clamped to the nearest entry.
    const std::pair<int32_t, float> table[] = {{-1, 0.0f}, {0, 0.04f}, {1, 0.12f}, {2, 0.25f},
                                               {3, 0.4f},  {4, 1.0f},  {5, 1.0f},  {6, 0.0f}};
    for (const auto& [iq, chance] : table) {
        EXPECT_FLOAT_EQ(bots::CharacterAI::ShootChance(iq), chance) << "iq " << iq;
    }
}

TEST_F(CharacterAITest, ArmedBotShootsAtAFighterInItsLineByItsChance) {
    StartWithBots("_Scene1", 1);
    fighter::CharacterAnimator& bot = *Bots()[0];
    bots::CharacterAI& brain = Brain(bot);
    StepSeconds(0.5); // the player's hit body shows once its start-up grace is over
    Place(Player(), Vec3(0.0f, 0.0f, 12.0f));
    Place(bot, Vec3(0.0f, 0.0f, 6.0f)); // facing the player, 6 ahead
    bot.bullet = 1;
    brain.Think(); // the first close-in may shoot of its own accord; later ones only slow down
    for (const auto& [iq, rate] :
         {std::pair{0, 0.04f}, std::pair{2, 0.25f}, std::pair{3, 0.4f}, std::pair{4, 1.0f}, std::pair{6, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "iq " << iq);
        brain.iq = iq;
        int shots = 0;
        for (int i = 0; i < 2000; ++i) {
            brain.Think();
            shots += brain.shoot ? 1 : 0;
        }
        // The tolerance is 40 shots in 2000: at a rate of 0.25, from 460 to 540 pass.
        EXPECT_NEAR(shots / 2000.0f, rate, 0.02f);
    }
}

TEST_F(CharacterAITest, EvadeRollsBySkill) {
    StartWithBots("_Scene1", 1);
    bots::CharacterAI& brain = Brain(*Bots()[0]);
    struct Case {
        int32_t iq;
        float rate;
    };
    for (const Case c :
         {Case{0, 0.0f}, Case{2, 0.0f}, Case{3, 0.2f}, Case{4, 0.4f}, Case{5, 0.8f}, Case{6, 1.0f}, Case{9, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << "iq " << c.iq);
        brain.iq = c.iq;
        int rolls = 0;
        for (int i = 0; i < 1000; ++i) {
            // Cleared before each call, so a roll from the previous one is not counted twice.
            brain.roll = false;
            brain.Evade();
            rolls += brain.roll ? 1 : 0;
        }
        EXPECT_NEAR(rolls / 1000.0f, c.rate, 0.05f);
        // Rates of 0 and 1 leave no room for chance, so the 50 rolls of tolerance above are not
        // good enough for them.
        if (c.rate == 0.0f || c.rate == 1.0f) {
            EXPECT_EQ(rolls, int(c.rate * 1000.0f)) << "never or always";
        }
    }
}

TEST_F(CharacterAITest, NearestScanSkipsItsOwnZonesAndKeepsTheEarlierOfEqualDistances) {
    StartWithBots("_Scene1", 3);
    auto bots = Bots();
    fighter::CharacterAnimator& hunter = *bots[0];
    // The player stands about 29.7 units from the hunter, well beyond the two bots placed 3 units
    // to either side.
    Place(Player(), Vec3(15.0f, 0.0f, 15.0f));
    const Vec3 at(-6.0f, 0.0f, -6.0f);
    Place(hunter, at);
    Place(*bots[1], at + Vec3(3.0f, 0.0f, 0.0f));
    Place(*bots[2], at - Vec3(3.0f, 0.0f, 0.0f));
    // Level 4 with a weapon: the attacking move scans for the nearest fighter.
    hunter.info->level = 4;
    hunter.bullet = 1;
    // Cleared so that the target found afterwards comes from this call to Think.
    Brain(hunter).attackTarget = nullptr;
    Brain(hunter).Think();
    // With both bots equally far away, the winner is whichever the physics query returns first.
    // The test runs the same query and takes the first hit zone belonging to either bot, skipping
    // the hunter's own zones, so it assumes no fixed order.
    engine::GameObject* expected = nullptr;
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(at, gm->aiRange, engine::LayerMask(engine::Layer::kHitZone))) {
        engine::GameObject* root = &c->transform().parent()->gameObject();
        if (root != &hunter.gameObject() && (root == &bots[1]->gameObject() || root == &bots[2]->gameObject())) {
            expected = root;
            break;
        }
    }
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(Brain(hunter).attackTarget.Get(), expected);

    // A nearer fighter wins whatever the query order.
    Place(*bots[2], at - Vec3(1.5f, 0.0f, 0.0f));
    // The second bot is now 1.5 units away against 3 for the other, so distance decides and not
    // the query order.
    Brain(hunter).attackTarget = nullptr;
    Brain(hunter).Think();
    EXPECT_EQ(Brain(hunter).attackTarget.Get(), &bots[2]->gameObject());
}

TEST_F(CharacterAITest, FarSurvivalBotRestsUntilTheChaseThenRunsAtThePlayer) {
    StartWithBots("_Scene2", 5);
    fighter::CharacterAnimator& bot = *Bots()[0];
    bots::CharacterAI& brain = Brain(bot);
    Place(Player(), Vec3(15.0f, 0.0f, 15.0f));
    Place(bot, Vec3(-15.0f, 0.0f, -15.0f));
    // Starts as true so that the change to false is visible.
    brain.moving = true;
    bot.isRage = true; // would shoot at once if Think went past the gate
    // One below chasePlayerTime with five fighters left, neither condition for the chase is met.
    gm->startTime = brain.chasePlayerTime - 1;
    gm->playerCount = 5;
    brain.shoot = false;
    brain.roll = false;
    brain.Think();
    EXPECT_FALSE(brain.moving);
    EXPECT_FALSE(bot.enabled());
    EXPECT_FALSE(bot.motor->enabled());
    EXPECT_FLOAT_EQ(bot.input->agent()->speed(), 0.0f);
    EXPECT_FALSE(brain.shoot) << "Think stops after the gate";
    EXPECT_FALSE(brain.roll);

    struct Case {
        int32_t startTime;
        int32_t playerCount;
    };
    // Either condition is enough alone: the time has passed with five still in play, or only four
    // are left at time 0.
    for (const Case c : {Case{brain.chasePlayerTime + 1, 5}, Case{0, 4}}) {
        SCOPED_TRACE(testing::Message() << "startTime " << c.startTime << " playerCount " << c.playerCount);
        // Both flags are reset because the previous case leaves them true.
        brain.moving = false;
        brain.offensive = false;
        gm->startTime = c.startTime;
        gm->playerCount = c.playerCount;
        brain.Think();
        EXPECT_TRUE(brain.moving);
        EXPECT_TRUE(bot.enabled());
        EXPECT_TRUE(bot.motor->enabled());
        EXPECT_TRUE(brain.offensive);
        EXPECT_FALSE(brain.shoot);
        const auto destination = bot.input->agent()->destination();
        ASSERT_TRUE(destination.has_value());
        EXPECT_LT(glm::distance(*destination, Player().xform->position()), 1.0f);
    }
}

TEST_F(CharacterAITest, WakingAboveAPlayerScoreOf1200RerollsSkillUpToFour) {
    StartWithBots("_Scene1", 1);
    bots::CharacterAI& brain = Brain(*Bots()[0]);
    struct Case {
        int32_t score;
        int32_t iq;
        bool rerolled;
    };
    // The limit is strict: 1201 rerolls and 1200 does not. Skills 0, 1 and 4 all land somewhere
    // from 2 to 4, so a 4 may also drop, while 5 and 7 are kept.
    for (const Case c : {Case{1201, 0, true}, Case{1201, 1, true}, Case{1201, 4, true}, Case{1201, 5, false},
                         Case{1201, 7, false}, Case{1200, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " iq " << c.iq);
        gm->playerInfo->score = c.score;
        // The new skill is random, so each case is repeated; iq is set again every time because
        // the last waking may have changed it.
        for (int i = 0; i < 20; ++i) {
            brain.iq = c.iq;
            // Switching off and on again is what makes the bot wake and run the skill check.
            brain.SetEnabled(false);
            brain.SetEnabled(true);
            if (c.rerolled) {
                EXPECT_GE(brain.iq, 2);
                EXPECT_LE(brain.iq, 4);
            } else {
                EXPECT_EQ(brain.iq, c.iq);
            }
            EXPECT_TRUE(brain.moving);
        }
    }
}

} // namespace
} // namespace matchtest
