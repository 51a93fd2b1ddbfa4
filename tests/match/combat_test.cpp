// Thrown weapons, a fighter's death and the killer's credit, on the real Arena and Survival scenes.
#include "support/match_fixture.h"

#include "fighter/player_model.h"
#include "match/energy_physics_controller.h"
#include "match/item_controller.h"
#include "match/projectile_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>

namespace matchtest {
namespace {

// Duels between the player and one bot. Tests either throw a real projectile, to cover contact and
// drops, or call ApplyDamage directly, to fix the side and height of the hit.
class CombatTest : public MatchFixture {
protected:
    // The player and one bot, both standing still, on a ground with no other pickups.
    void StartDuel(const char* scene = "_Scene1") {
        // With no scattered items or energy, the counts of weapons and orbs in these tests come
        // from the throw or the death alone.
        StartMatch(scene, [](match::GameManager& m) {
            m.maxPlayer = 2;
            m.maxItem = 0;
            m.maxEnergy = 0;
        });
        FreezeBots();
        bot = Bots().at(0);
        // The two fighters stand about 17 units apart, so a shot aimed at one does not touch the
        // other.
        victimSpot = Vec3(-6.0f, 0.0f, -6.0f);
        Place(*bot, victimSpot);
        Place(Player(), Vec3(6.0f, 0.0f, 6.0f));
        StepFrames(2);
    }
    // A projectile thrown by `thrower`, placed at `at` flying with `velocity`.
    match::ProjectileController& Throw(fighter::CharacterAnimator& thrower, Vec3 at, Vec3 velocity, bool rage,
                                       bool host) {
        // The shot is turned to face along its flight, so direction and velocity agree from the
        // start.
        engine::Transform& shot =
            gm->SpawnProjectile(at, engine::LookRotation(engine::SafeNormalize(velocity), engine::kUp));
        auto* projectile = shot.gameObject().GetComponent<match::ProjectileController>();
        // The thrower is the one credited with a kill. The host flag decides whether a contact has
        // consequences: without it the shot vanishes, but neither hurts nor drops a weapon.
        projectile->Init(&thrower, rage, velocity, host);
        return *projectile;
    }
    // Counts the scene roots that are switched on and named with the prefix "Stone"; a stone that
    // was put back is inactive and drops out of the count.
    int Stones() const {
        int n = 0;
        for (engine::GameObject* root : world->roots()) {
            n += root->activeSelf() && root->name.rfind("Stone", 0) == 0 ? 1 : 0;
        }
        return n;
    }
    // Counts from the last ClearLog of the recording, or from the start of the world if there was
    // none.
    int Played(const std::string& clip) {
        const auto& played = engine::Audio::For(*world).recording()->played();
        return int(std::count_if(played.begin(), played.end(), [&](const auto& s) { return s.clip == clip; }));
    }

    fighter::CharacterAnimator* bot = nullptr;
    Vec3 victimSpot{0.0f};
};

TEST_F(CombatTest, ShotIntoTheHitZonesKillsOnceAndHides) {
    StartDuel();
    fighter::CharacterAnimator& player = Player();
    // Where the head sphere and the torso capsule overlap, so both zones are touched in the same step.
    match::ProjectileController& shot =
        Throw(player, victimSpot + Vec3(0.0f, 1.38f, -1.0f), Vec3(0.0f, 0.0f, 30.0f), false, true);
    // At 1/60 s a frame the shot covers 0.5 per frame, so it crosses the 1.0 to the victim in two
    // frames and the third is slack.
    StepFrames(3);
    EXPECT_TRUE(bot->info->isDead);
    EXPECT_EQ(player.info->kills, 1) << "damage applied once";
    // The victim had no score of its own, so this is the flat award for a kill.
    EXPECT_EQ(player.info->score, 200);
    // A cleared thrower marks the shot as spent, which is why the other tests read it as the sign
    // of a contact.
    EXPECT_EQ(shot.character, nullptr);
    EXPECT_TRUE(shot.rb->isKinematic);
    // Shot along the way the victim faces, at head height: struck from behind, in the head.
    EXPECT_EQ(bot->item, bot->model->hitHeadBack);
    EXPECT_TRUE(bot->item->activeSelf());
    StepSeconds(0.35f);
    EXPECT_FALSE(shot.gameObject().activeSelf()) << "back in the pool 0.3 s after the hit";
}

TEST_F(CombatTest, ShotThatIsNotTheHostsNeverHurtsNorDrops) {
    StartDuel();
    // Compared with the count at the end, so the test holds whatever number of weapons the scene
    // began with.
    const int32_t items = gm->itemCount;
    match::ProjectileController& shot =
        Throw(Player(), victimSpot + Vec3(0.0f, 1.0f, -1.0f), Vec3(0.0f, 0.0f, 20.0f), false, false);
    StepFrames(6);
    EXPECT_FALSE(bot->info->isDead);
    EXPECT_TRUE(bot->enabled());
    EXPECT_EQ(shot.character, nullptr) << "vanishes on the first contact";
    EXPECT_EQ(Player().info->kills, 0);

    // The same on the ground: no weapon is left behind.
    match::ProjectileController& miss = Throw(Player(), Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, -10.0f, 0.0f), false, false);
    StepFrames(6);
    EXPECT_EQ(miss.character, nullptr);
    // Waits on past the contact, so that a weapon dropped with a delay would still be noticed.
    StepSeconds(0.5f);
    EXPECT_EQ(gm->itemCount, items);
}

TEST_F(CombatTest, MissedThrowDropsItsWeaponUnlessThrownInRage) {
    for (const bool rage : {false, true}) {
        SCOPED_TRACE(rage ? "rage" : "calm");
        StartDuel();
        // Clears the sounds of the match start, so the single impact counted below belongs to this
        // throw.
        engine::Audio::For(*world).recording()->ClearLog();
        match::ProjectileController& shot =
            Throw(Player(), Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, -10.0f, 0.0f), rage, true);
        StepFrames(6);
        EXPECT_EQ(shot.character, nullptr);
        EXPECT_EQ(gm->itemCount, rage ? 0 : 1);
        EXPECT_EQ(Played("impact"), 1) << "the impact plays either way";
        const auto& played = engine::Audio::For(*world).recording()->played();
        for (const auto& s : played) {
            if (s.clip == "impact") {
                EXPECT_FLOAT_EQ(s.volume, 0.5f);
            }
        }
        // The second pass needs a fresh scene, so the first is taken down here. gtest calls
        // TearDown once more after the body, so it must bear being run twice.
        TearDown();
    }
}

TEST_F(CombatTest, DeathCodesFollowTheSideAndHeightOfTheHit) {
    struct Case {
        float dir;
        float height;
        int32_t anim;
        int32_t part;
    };
    // A positive dir means struck from behind. Above 0.7 the anim is 1, from there down to just
    // above 0 it is 4, from 0 down to just above -0.7 it is 2, and from -0.7 on it is 3. The part
    // is 1 or 3 for the head, back or front, and 2 or 4 for the body; a height of exactly 1.2
    // still counts as body. So 0.7 at 1.3 gives anim 4, part 1.
    const Case cases[] = {
        {1.0f, 1.5f, 1, 1},  {-1.0f, 0.5f, 3, 4}, {0.71f, 0.5f, 1, 2},  {0.7f, 1.3f, 4, 1},
        {0.01f, 1.2f, 4, 2}, {0.0f, 1.3f, 2, 3},  {-0.69f, 0.5f, 2, 4}, {-0.7f, 1.21f, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir << " height " << c.height);
        int32_t anim = 0;
        int32_t part = 0;
        fighter::CharacterAnimator::DeathCodes(c.dir, c.height, anim, part);
        EXPECT_EQ(anim, c.anim);
        EXPECT_EQ(part, c.part);
    }
}

TEST_F(CombatTest, KillCreditsAFifthOfTheVictimsScoreAndTheTopLevelKillerGetsNoEnergy) {
    struct Case {
        bool topLevel;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.topLevel ? "top level" : "level 1");
        StartDuel();
        fighter::CharacterAnimator& player = Player();
        player.info->score = 50;
        if (c.topLevel) {
            player.info->level = player.maxLevel;
            // A full bar at the top level: energy that was wrongly added would show as a value
            // other than 100.
            player.currentEnergy = 100;
        }
        bot->info->score = 1000;
        const float rage = player.currentRage;
        bot->ApplyDamage(player, -1.0f, 0.5f, -engine::kForward);
        // The 50 held before, plus 200 for the kill, plus 1000 / 5 = 200 of the victim's score.
        EXPECT_EQ(player.info->score, 450);
        EXPECT_EQ(player.info->kills, 1);
        EXPECT_FLOAT_EQ(player.currentRage, rage + player.rageAdd);
        if (c.topLevel) {
            EXPECT_EQ(player.info->level, player.maxLevel);
            EXPECT_EQ(player.currentEnergy, 100) << "the energy of the kill is refused";
        } else {
            EXPECT_EQ(player.currentEnergy, player.energyAdd);
        }
        // A dir of -1 at height 0.5 is a body hit from the front.
        EXPECT_EQ(bot->item, bot->model->hitBodyFront);
        TearDown();
    }
}

TEST_F(CombatTest, DeadBotLeavesOrbsAWeaponAndAStoneThenRespawns) {
    StartDuel();
    fighter::CharacterAnimator& player = Player();
    // The times below count from here: orbs at once, weapon and stone at about 2.1 s, the bot back
    // at 5.6 s, the stone gone at 7.1 s. The steps stop shortly before and after these moments.
    const double killedAt = Now();
    bot->ApplyDamage(player, 1.0f, 1.0f, engine::kForward);
    EXPECT_EQ(Live<match::EnergyPhysicsController>().size(), 3u);
    EXPECT_FALSE(bot->enabled());
    EXPECT_FALSE(bot->body->activeSelf());

    StepSeconds(2.0f);
    EXPECT_EQ(gm->itemCount, 0) << "the weapon waits for the end of the death routine";
    EXPECT_EQ(Stones(), 0);
    StepSeconds(0.15f);
    EXPECT_EQ(gm->itemCount, 1);
    EXPECT_EQ(Stones(), 1);
    EXPECT_FALSE(bot->gameObject().activeSelf());
    EXPECT_FALSE(bot->item->activeSelf());
    // The weapon lies 0.7 ahead of the body.
    const auto items = Live<match::ItemController>();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(glm::distance(items[0]->transform().position(), bot->xform->position()), 0.7f, 0.05f);

    ASSERT_TRUE(StepUntil([&] { return bot->gameObject().activeSelf(); }, 6.0f));
    EXPECT_NEAR(Now() - killedAt, 2.1 + 3.5, 0.1) << "back 3.5 s after the death routine";
    EXPECT_FALSE(bot->info->isDead);
    EXPECT_EQ(bot->info->level, 1);
    // Runs to 7.0 s after the kill, 0.1 s before the stone is due to go. Now() is subtracted
    // because the wait for the respawn ends at a frame that isn't known beforehand.
    StepSeconds(float(killedAt + 2.1 + 4.9 - Now()));
    EXPECT_EQ(Stones(), 1);
    StepSeconds(0.2f);
    EXPECT_EQ(Stones(), 0) << "the Arena stone goes back 5 s after it rose";
}

TEST_F(CombatTest, SurvivalGravesStayAndEveryKillLowersTheSurvivors) {
    StartDuel("_Scene2");
    const int32_t survivors = gm->playerCount;
    bot->ApplyDamage(Player(), 1.0f, 1.0f, engine::kForward);
    EXPECT_EQ(gm->playerCount, survivors - 1);
    StepSeconds(2.2f);
    EXPECT_EQ(Stones(), 1);
    // Far beyond both the 5 s an Arena stone stands and the 5.6 s after which an Arena bot is
    // back.
    StepSeconds(20.0f);
    EXPECT_EQ(Stones(), 1) << "Survival keeps its graves";
    EXPECT_FALSE(bot->gameObject().activeSelf()) << "no respawn in Survival";
}

} // namespace
} // namespace matchtest
