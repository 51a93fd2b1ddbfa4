/*
 * Checks the fighter's throw from press to release, its ammunition and rage, the warning a throw
 * gives to bots, and the match's leaderboard and closeness test. Ready builds a match, lets it run
 * 0.35 s and puts the player at kOpen facing right; tests then set fields directly, press buttons
 * with Tap and step the world. A press only makes a throw pending, and the bullet leaves in a
 * later step, which UntilThrow waits for. The throw's timing is therefore measured from the press
 * with Now, not counted in frames.
 */
#include "support/match_fixture.h"

#include "fighter/player_model.h"
#include "platform/anim/animator.h"
#include "platform/ui/bar.h"
#include "platform/ui/text.h"

namespace matchtest {
namespace {

using engine::Vec3;

class FighterCombatTest : public MatchFixture {
protected:
    void Ready(MatchDef def = {}) {
        Build(std::move(def));
        StepSeconds(0.35);
        Place(Player(), kOpen, engine::kRight);
        StepFrames(2);
    }
    /// Steps until the pending throw fires; the game time it fired at.
    double UntilThrow() {
        // Sixty steps are the limit, so a throw that does not fire fails the check below instead
        // of looping without end.
        for (int i = 0; i < 60 && Player().IsAttacking(); ++i) {
            world->Step();
        }
        EXPECT_FALSE(Player().IsAttacking());
        return Now();
    }
};

TEST_F(FighterCombatTest, ThrowFollowsThePressAndTheNextPressWaitsForTheRate) {
    Ready();
    fighter::CharacterAnimator& f = Player();
    f.info->level = 3;
    f.bullet = 3;
    Tap("Fire1");
    const double pressed = Now();
    ASSERT_TRUE(f.IsAttacking());
    StepFrames(1);
    EXPECT_EQ(f.bullet, 3) << "nothing leaves the hand before the delay";
    const double thrown = UntilThrow();
    EXPECT_EQ(f.bullet, 2);
    // The throw fires in the first step at or after 0.12 s, so at 60 frames per second it is less
    // than one frame late; 1e-4 absorbs rounding.
    EXPECT_GE(thrown - pressed, 0.12 - 1e-4);
    EXPECT_LT(thrown - pressed, 0.12 + 1.0 / 60.0);

    // Too early for the next throw: dropped, not queued.
    StepSeconds(pressed + 0.15 - Now());
    // The wait counts from the first press, not from the throw: 0.15 s after it a press is refused
    // although the throw is out, 0.2 s after it one is accepted.
    Tap("Fire1");
    EXPECT_FALSE(f.IsAttacking());
    StepSeconds(pressed + 0.2 - Now());
    Tap("Fire1");
    EXPECT_TRUE(f.IsAttacking());
    UntilThrow();
    EXPECT_EQ(f.bullet, 1);

    // Holding the button throws once.
    StepSeconds(0.3);
    f.bullet = 3;
    input->Press("Fire1");
    StepSeconds(1.0);
    input->Release("Fire1");
    StepSeconds(0.3);
    EXPECT_EQ(f.bullet, 2);
}

TEST_F(FighterCombatTest, AmmunitionIsCappedByLevelExceptForTheTutorial) {
    Ready();
    fighter::CharacterAnimator& f = Player();
    // At level 3 the cap is 3: the pickup from 2 is taken, the next is refused, and the tutorial
    // flag lets a fourth in.
    f.info->level = 3;
    f.bullet = 2;
    EXPECT_TRUE(f.Pickup());
    EXPECT_EQ(f.bullet, 3);
    EXPECT_FALSE(f.Pickup());
    EXPECT_EQ(f.bullet, 3);
    EXPECT_TRUE(f.model->reloadRoot->activeSelf());
    f.isTutorial = true;
    EXPECT_TRUE(f.Pickup());
    EXPECT_EQ(f.bullet, 4);
}

TEST_F(FighterCombatTest, LastThrowDisarmsUntilAPickup) {
    Ready();
    fighter::CharacterAnimator& f = Player();
    ASSERT_EQ(f.bullet, 1);
    Tap("Fire1");
    UntilThrow();
    EXPECT_EQ(f.bullet, 0);
    EXPECT_FALSE(f.model->attackRoot->activeSelf());
    EXPECT_FALSE(f.model->attackPoint->activeSelf());
    EXPECT_FALSE(f.model->animator->GetBool("Reload"));
    StepSeconds(1.5); // the throw animation runs out into its exit state
    EXPECT_FALSE(f.model->animator->GetBool("Armed"));
    // With nothing to throw, a press does nothing.
    Tap("Fire1");
    EXPECT_FALSE(f.IsAttacking());

    EXPECT_TRUE(f.Pickup());
    EXPECT_TRUE(f.model->animator->GetBool("Armed"));
    EXPECT_TRUE(f.model->attackRoot->activeSelf());
    EXPECT_FALSE(f.model->reloadRoot->activeSelf());
}

TEST_F(FighterCombatTest, FiveQuickKillsStartRageThatThrowsForFreeThenDrains) {
    Ready();
    fighter::CharacterAnimator& f = Player();
    for (int kill = 1; kill <= 4; ++kill) {
        f.Win(1, 0, "victim");
    }
    // Each kill adds 0.2 and no time passes between them, so nothing drains: four give 0.8 and the
    // fifth fills the meter.
    EXPECT_NEAR(f.currentRage, 0.8f, 1e-4f);
    EXPECT_FALSE(f.isRage);
    f.Win(1, 0, "victim");
    EXPECT_TRUE(f.isRage);
    EXPECT_FLOAT_EQ(f.currentRage, 1.0f);
    EXPECT_FALSE(Screen().rageBar->gameObject().activeSelf());
    EXPECT_TRUE(Screen().rageFullBar->gameObject().activeSelf());
    f.Win(1, 0, "victim"); // a kill during rage adds none
    EXPECT_FLOAT_EQ(f.currentRage, 1.0f);
    const double raged = Now();

    // Rage throws without ammunition and uses none.
    f.bullet = 0;
    Tap("Fire1");
    UntilThrow();
    EXPECT_EQ(f.bullet, 0);

    // Draining 0.2 per second leaves 0.04 after 4.8 s and nothing after 5.1 s, so the two checks
    // enclose the end of rage.
    StepSeconds(raged + 4.8 - Now());
    EXPECT_TRUE(f.isRage);
    StepSeconds(0.3);
    EXPECT_FALSE(f.isRage) << "a full meter drains in 5 s";
    EXPECT_FLOAT_EQ(f.currentRage, 0.0f);
    EXPECT_TRUE(Screen().rageBar->gameObject().activeSelf());
    EXPECT_FALSE(f.model->attackRoot->activeSelf()) << "no weapon left to show";

    // Calm, one kill's rage drains at 0.1 per second.
    f.Win(1, 0, "victim");
    StepSeconds(1.0);
    // 0.2 from the kill less 0.1 for one second leaves 0.1; the next 1.5 s would take 0.15, and
    // the meter stops at 0.
    EXPECT_NEAR(f.currentRage, 0.1f, 0.01f);
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(f.currentRage, 0.0f);
}

TEST_F(FighterCombatTest, ThrowPendingWhenRageEndsWaitsForAmmunition) {
    Ready();
    fighter::CharacterAnimator& f = Player();
    f.bullet = 0;
    // At 0.2 per second this lasts 0.005 s, far less than the 0.12 s delay of a throw, so rage
    // lets the press through and is gone before the throw fires.
    f.currentRage = 0.001f;
    f.ActivateRage();
    Tap("Fire1");
    ASSERT_TRUE(f.IsAttacking());
    StepSeconds(0.3);
    EXPECT_FALSE(f.isRage);
    EXPECT_TRUE(f.IsAttacking()) << "the attack step does not run without ammunition or rage";
    Tap("Fire2");
    EXPECT_FALSE(f.motor->IsRolling());
    // The pickup's single bullet goes to the waiting throw in the next frame, which is why the
    // count is 0 again.
    EXPECT_TRUE(f.Pickup());
    StepFrames(1);
    EXPECT_FALSE(f.IsAttacking());
    EXPECT_EQ(f.bullet, 0);
}

TEST_F(FighterCombatTest, ThrowWarnsBotsStandingAheadOnly) {
    MatchDef def = WithPlayers(4);
    Ready(def);
    struct Case {
        const char* where;
        Vec3 offset;
        bool warned;
    };
    const Case cases[] = {
        {"5 ahead", Vec3(5.0f, 0.0f, 0.0f), true},
        {"0.5 ahead", Vec3(0.5f, 0.0f, 0.0f), false},
        {"beside", Vec3(0.0f, 0.0f, -3.0f), false},
    };
    for (int i = 0; i < 3; ++i) {
        fighter::CharacterAnimator& bot = Bot(i + 1);
        Freeze(bot);
        Brain(bot).iq = 6; // always rolls when warned
        // Cleared so that a roll left from earlier cannot pass for a warning.
        Brain(bot).roll = false;
        Place(bot, kOpen + cases[i].offset, -engine::kRight);
    }
    Place(Player(), kOpen, engine::kRight);
    StepFrames(1);
    Tap("Fire1");
    UntilThrow();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].where);
        EXPECT_EQ(Brain(Bot(i + 1)).roll, cases[i].warned);
    }
}

TEST_F(FighterCombatTest, LeaderboardOrdersByScoreThenPreviousRankAndRenumbers) {
    Build(WithPlayers(5));
    // At the start everybody has 0: bots by their starting ranks, the player last.
    EXPECT_TRUE(gm->playerList.back()->isPlayer);
    for (size_t p = 0; p < gm->playerList.size(); ++p) {
        EXPECT_EQ(gm->playerList[p]->rank, int(p) + 1);
    }
    // Raw pointers survive the sort, which moves the list's owning pointers but not the players
    // they own.
    match::PlayerInfo* tiedLow = gm->playerList[3].get();  // rank 4
    match::PlayerInfo* tiedHigh = gm->playerList[1].get(); // rank 2
    tiedLow->score = 200;
    tiedHigh->score = 200;
    gm->playerInfo->score = 500;
    gm->UpdateLeaderboard();
    ASSERT_EQ(gm->playerList.size(), 5u);
    EXPECT_EQ(gm->playerList[0].get(), gm->playerInfo);
    EXPECT_EQ(gm->playerList[1].get(), tiedHigh);
    EXPECT_EQ(gm->playerList[2].get(), tiedLow);
    for (size_t p = 0; p < gm->playerList.size(); ++p) {
        EXPECT_EQ(gm->playerList[p]->rank, int(p) + 1);
        if (p > 0) {
            EXPECT_GE(gm->playerList[p - 1]->score, gm->playerList[p]->score);
        }
    }
}

TEST_F(FighterCombatTest, CloseToPlayerIsStrictlyInsideTheIdleRange) {
    Ready();
    ASSERT_FLOAT_EQ(gm->aiIdleRange, 10.0f);
    const Vec3 p = Player().xform->position();
    EXPECT_FALSE(gm->IsCloseToPlayer(p + Vec3(10.0f, 0.0f, 0.0f)));
    // The distance is the square root of 36 + 64, exactly 10, so this point lies on the limit and
    // counts as outside.
    EXPECT_FALSE(gm->IsCloseToPlayer(p + Vec3(6.0f, 0.0f, -8.0f)));
    EXPECT_TRUE(gm->IsCloseToPlayer(p + Vec3(9.99f, 0.0f, 0.0f)));
    EXPECT_TRUE(gm->IsCloseToPlayer(p));
}

} // namespace
} // namespace matchtest
