/*
 * Checks what a fighter gains and keeps: energy and levels, the scaling by player skills or a
 * bot's iq, and the state after Begin. Skills and stored play counts are set before Build, because
 * the fighters take their numbers from them while the match is built, and are cleared straight
 * after so later tests start from zero. Begin(true) keeps progress, while Begin(false) resets it
 * without applying the skills again.
 */
#include "support/match_fixture.h"

#include "fighter/character_owner_input.h"
#include "fighter/player_model.h"
#include "match/tool_kit.h"
#include "platform/anim/animator.h"
#include "platform/store/secure_store.h"
#include "platform/ui/bar.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace matchtest {
namespace {

using FighterCoreTest = MatchFixture;

TEST_F(FighterCoreTest, EnergyRaisesLevelsByTheHundredWithTheBonusFloored) {
    Build();
    fighter::CharacterAnimator& f = Player();
    ASSERT_EQ(f.maxLevel, int(Screen().icons.size()));
    // Level 3 has to lie below the top, or the cases that end there with 10 or 0 energy would be
    // pinned at 100.
    ASSERT_GE(f.maxLevel, 4);
    const int top = f.maxLevel;
    struct Case {
        const char* what;
        int level, energy, energyLevel, gain;
        int wantLevel, wantEnergy;
    };
    // First row: 90 + 120 = 210 makes two levels and leaves 10. The bonus is a tenth of the gain
    // per energyLevel, rounded down: 8 gives 1.6, so 1, and 9 in all. Reaching the top sets the
    // energy to 100, so 50 + 80 there does not leave 30.
    const Case cases[] = {
        {"one gain, two levels", 1, 90, 0, 120, 3, 10},
        {"bonus of skill 2 floored", 1, 0, 2, 8, 1, 9}, // 8 + floor(1.6)
        {"bonus tips it over", 1, 90, 2, 9, 2, 0},      // 9 + floor(1.8) reaches 100
        {"exact hundred", 2, 50, 0, 50, 3, 0},
        {"into the top level", top - 1, 50, 0, 80, top, 100},
        {"far past the top level", 1, 0, 0, 100 * top, top, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.info->level = c.level;
        f.currentEnergy = c.energy;
        f.energyLevel = c.energyLevel;
        EXPECT_TRUE(f.AddEnergy(c.gain));
        EXPECT_EQ(f.info->level, c.wantLevel);
        EXPECT_EQ(f.currentEnergy, c.wantEnergy);
    }
    // At the top level every gain is refused and the fighter stays full.
    ASSERT_EQ(f.info->level, f.maxLevel);
    EXPECT_FALSE(f.AddEnergy(10));
    EXPECT_EQ(f.currentEnergy, 100);
    EXPECT_EQ(f.info->level, f.maxLevel);

    // The match screen follows the local player's meter.
    f.info->level = 1;
    f.currentEnergy = 0;
    f.energyLevel = 0;
    f.AddEnergy(130);
    EXPECT_EQ(Screen().levelLabel->text, "2");
    EXPECT_FLOAT_EQ(Screen().energyBar->value, 0.3f);

    // A tutorial fighter takes every gain and never changes through it.
    f.isTutorial = true;
    f.info->level = f.maxLevel;
    f.currentEnergy = 40;
    EXPECT_TRUE(f.AddEnergy(500));
    EXPECT_EQ(f.info->level, f.maxLevel);
    EXPECT_EQ(f.currentEnergy, 40);
}

TEST_F(FighterCoreTest, PlayerSkillsScaleThrowEnergyRageRunAndRoll) {
    match::ToolKit::skill1Level = 1;
    match::ToolKit::skill2Level = 2;
    match::ToolKit::skill3Level = 3;
    match::ToolKit::skill4Level = 4;
    match::ToolKit::skill5Level = 5;
    Build();
    // The skill levels are static and would reach the next tests; the fighter's own numbers stay
    // scaled, as the checks below show.
    match::ToolKit::skill1Level = match::ToolKit::skill2Level = match::ToolKit::skill3Level = 0;
    match::ToolKit::skill4Level = match::ToolKit::skill5Level = 0;
    const fighter::CharacterAnimator& f = Player();
    // A skill level changes the base value by a tenth: skill 3 at level 3 turns 0.2 into 0.14, and
    // skill 5 at level 5 halves the roll rate of 2.
    EXPECT_FLOAT_EQ(f.projectileSpeed, 10.0f * 1.1f);
    EXPECT_EQ(f.energyLevel, 2);
    EXPECT_FLOAT_EQ(f.rageFullSpeed, 0.2f * 0.7f);
    EXPECT_FLOAT_EQ(f.motor->speed, 4.0f * 1.4f);
    EXPECT_FLOAT_EQ(f.motor->rollRate, 2.0f * 0.5f);
    // Restarts do not apply them again.
    Player().Begin(false);
    EXPECT_FLOAT_EQ(f.projectileSpeed, 10.0f * 1.1f);
    EXPECT_FLOAT_EQ(f.motor->speed, 4.0f * 1.4f);
}

TEST_F(FighterCoreTest, BotSkillFollowsIqMinusOneClampedAtZero) {
    // An experienced profile gets the hard roster: iq 2, 4, 4, 4, 5 for slots 1 to 5; slot 6 keeps the
    // template's iq 0, which must not turn into a negative skill; one bot is made a genius past the top.
    engine::SecureStore::SetInt("play", 60);
    engine::SecureStore::SetInt("best_kills", 40);
    MatchDef def = WithPlayers(8);
    // The iq has to change before the start, as the bot's numbers are worked out from it then.
    def.beforeStart = [](match::GameManager& gm) {
        gm.playerList.front()->character->gameObject().GetComponent<bots::CharacterAI>()->iq = 9;
    };
    Build(def);
    engine::SecureStore::SetInt("play", 0);
    engine::SecureStore::SetInt("best_kills", 0);
    int checked = 0;
    for (int i = 1; i <= 7; ++i) {
        fighter::CharacterAnimator& bot = Bot(i);
        SCOPED_TRACE(testing::Message() << "bot " << i << " iq " << Brain(bot).iq);
        // iq 9 becomes 8 and is held at 4, which gives a projectile speed of 10 * 1.4 = 14; iq 0
        // becomes -1 and is held at 0, which leaves the base values.
        const int b = std::clamp(Brain(bot).iq - 1, 0, 4);
        const float c = 0.1f * float(b);
        EXPECT_EQ(bot.energyLevel, b);
        EXPECT_FLOAT_EQ(bot.projectileSpeed, 10.0f * (1.0f + c));
        EXPECT_FLOAT_EQ(bot.rageFullSpeed, 0.2f * (1.0f - c));
        EXPECT_FLOAT_EQ(bot.motor->speed, 4.0f * (1.0f + c));
        EXPECT_FLOAT_EQ(bot.motor->rollRate, 2.0f * (1.0f - c));
        EXPECT_FLOAT_EQ(bot.input->agent()->speed(), bot.motor->speed);
        ++checked;
    }
    std::vector<int> iqs;
    for (int i = 1; i <= 7; ++i) {
        iqs.push_back(Brain(Bot(i)).iq);
    }
    // Sorted, so the check depends on which iqs were dealt and not on which bot holds them.
    std::sort(iqs.begin(), iqs.end());
    EXPECT_EQ(iqs, (std::vector<int>{0, 2, 4, 4, 4, 5, 9}));
    EXPECT_EQ(checked, 7);
}

TEST_F(FighterCoreTest, ReviveKeepsProgressAndRespawnResetsIt) {
    Build();
    fighter::CharacterAnimator& f = Player();
    // Gives the fighter something to lose before each restart: progress, full rage, a pending
    // throw and the dead flag. It is called again before the second restart because Begin has
    // cleared part of it.
    const auto load = [&f] {
        f.info->level = 3;
        f.currentEnergy = 40;
        f.bullet = 2;
        f.currentRage = 1.0f;
        f.ActivateRage();
        f.attackEventTime = 5.0f;
        f.info->isDead = true;
    };
    load();
    f.Begin(true);
    EXPECT_EQ(f.info->level, 3);
    EXPECT_EQ(f.currentEnergy, 40);
    EXPECT_EQ(f.bullet, 2);
    EXPECT_TRUE(f.isRage);
    EXPECT_FLOAT_EQ(f.currentRage, 1.0f);
    EXPECT_FALSE(f.IsAttacking());
    EXPECT_FALSE(f.info->isDead);

    load();
    f.Begin(false);
    EXPECT_EQ(f.info->level, 1);
    EXPECT_EQ(f.currentEnergy, 0);
    EXPECT_EQ(f.bullet, 1);
    EXPECT_FALSE(f.isRage);
    EXPECT_FLOAT_EQ(f.currentRage, 0.0f);
    EXPECT_FALSE(f.IsAttacking());
    EXPECT_FALSE(f.info->isDead);
    EXPECT_TRUE(f.model->animator->GetBool("Armed"));
    EXPECT_TRUE(f.model->attackRoot->activeSelf());
}

TEST_F(FighterCoreTest, OfflinePlayerIsUnhittableForThreeTenthsAfterEachStart) {
    Build(WithPlayers(2));
    fighter::CharacterAnimator& f = Player();
    fighter::CharacterAnimator& bot = Bot(1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first spawn" : "respawn");
        if (round == 1) {
            f.Begin(false);
            bot.Begin(false);
        }
        const double start = Now();
        EXPECT_FALSE(f.body->activeSelf());
        EXPECT_TRUE(bot.body->activeSelf()) << "bots can be hit at once";
        // The time already spent is taken off, so the checks fall 0.25 s and 0.35 s after the
        // start, on either side of 0.3 s.
        StepSeconds(0.25 - (Now() - start));
        EXPECT_FALSE(f.body->activeSelf());
        StepSeconds(0.1);
        EXPECT_TRUE(f.body->activeSelf());
    }
}

} // namespace
} // namespace matchtest
