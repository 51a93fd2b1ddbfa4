// Arena and Survival rules on the real scenes: the end of the local player's match, revives, restarts,
// simulated opponents, the clock and the hero unlock tasks.
#include "support/match_fixture.h"

#include "fighter/character_motor.h"
#include "match/match_rules.h"
#include "match/tool_kit.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/store/secure_store.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace matchtest {
namespace {

using engine::SecureStore;
using nlohmann::json;

// Seconds from a kill to the end of the death routine, plus the end routine's wait and a frame's slack.
constexpr float kDeathToEnd = 2.1f + 0.3f + 0.1f;

// Records the events and log lines of a match from its very start. SetUp starts no match, so a
// test can first write stored values and unlock tasks and then call StartArena. The Survival tests
// build on the same recording and helpers.
class MatchRulesTest : public MatchFixture {
protected:
    void SetUp() override {
        engine::EventLog::SetObserver([this](const json& e) { events.push_back(e); });
        engine::Log::SetObserver([this](std::string_view line) { logLines.emplace_back(line); });
    }
    // Both observers write into this fixture's vectors, so they go before anything else is taken
    // down.
    void TearDown() override {
        engine::EventLog::SetObserver(nullptr);
        engine::Log::SetObserver({});
        // The tasks are class-wide and outlive the scene; the next test starts without any.
        match::ToolKit::requiredTotalKills = match::ToolKit::requiredKills = 0;
        // A requirement of 0 means there is no such task.
        match::ToolKit::requiredScore = match::ToolKit::requiredTime = 0;
        match::ToolKit::list.clear();
        MatchFixture::TearDown();
    }

    /// An Arena match with the bots standing still, run until every fighter has started.
    void StartArena() {
        StartMatch();
        // Drops throws and rolls the brains decided in the first frame, which could otherwise kill
        // someone in the middle of a test.
        DisarmBots();
        StepFrames(2);
    }

    /// `victim` is shot from the front at body height by `killer`.
    static void Kill(fighter::CharacterAnimator& victim, fighter::CharacterAnimator& killer) {
        // Applies the damage directly, so the kill and its score are in place when the call
        // returns; the death routine still needs frames to run. A height of 1.0 lies below the
        // head limit of 1.2.
        victim.ApplyDamage(killer, -1.0f, 1.0f, engine::kForward);
    }

    // Keeps the order in which the events came. An event without an "ev" field reads as an empty
    // name and is passed over.
    std::vector<json> Events(const std::string& ev) const {
        std::vector<json> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                     [&](const json& e) { return e.value("ev", "") == ev; });
        return out;
    }

    std::vector<json> events;
    std::vector<std::string> logLines;
};

TEST_F(MatchRulesTest, ArenaDeathWithNoScoreGoesStraightToTheEndScreen) {
    StartArena();
    StepSeconds(2.0f);
    // Read before the kill. The end event comes 2.5 s later and must still carry this second.
    const int32_t timeAtDeath = gm->playerInfo->startTime;
    Kill(Player(), *Bots().at(0));
    StepSeconds(kDeathToEnd);

    EXPECT_TRUE(Screen().endRoot->isOpen());
    EXPECT_FALSE(Screen().reviveRoot->isOpen());
    EXPECT_TRUE(Events("revive_offer").empty());
    const std::vector<json> ends = Events("match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["mode"], "arena");
    EXPECT_EQ(ends[0]["score"], 0);
    EXPECT_EQ(ends[0]["time"], timeAtDeath) << "the clock stops while the player lies dead";
}

TEST_F(MatchRulesTest, ArenaFirstDeathWithScoreOffersAReviveAndTheSecondEndsTheMatch) {
    StartArena();
    const std::vector<fighter::CharacterAnimator*> bots = Bots();
    Kill(*bots.at(0), Player());
    // A level takes 100 energy, so this lifts the player to level 2 and gives the revive a level
    // to preserve.
    Player().AddEnergy(120);
    ASSERT_EQ(gm->playerInfo->score, 200);
    ASSERT_EQ(gm->playerInfo->level, 2);
    // A copy taken before the death, so it keeps the spot whatever happens to the fighter
    // afterwards.
    const Vec3 fellAt = Player().xform->position();

    Kill(Player(), *bots.at(1));
    StepSeconds(kDeathToEnd);
    EXPECT_TRUE(Screen().reviveRoot->isOpen());
    EXPECT_FALSE(Screen().endRoot->isOpen());
    EXPECT_EQ(Events("revive_offer").size(), 1u);
    EXPECT_TRUE(Events("match_end").empty());

    gm->Revive();
    EXPECT_FALSE(Screen().reviveRoot->isOpen());
    // The popup closes within the call, but the fighter comes back a moment later, so its state is
    // read after this wait.
    StepSeconds(0.35f);
    fighter::CharacterAnimator& player = Player();
    EXPECT_TRUE(player.gameObject().activeSelf());
    EXPECT_TRUE(player.enabled());
    EXPECT_FALSE(gm->playerInfo->isDead);
    EXPECT_LT(glm::distance(player.xform->position(), fellAt), 0.01f) << "back where it fell";
    EXPECT_EQ(gm->playerInfo->score, 200);
    EXPECT_EQ(gm->playerInfo->kills, 1);
    EXPECT_EQ(gm->playerInfo->level, 2);

    // The score is still 200 here, so only the revive already used can keep the offer from coming
    // again.
    Kill(player, *bots.at(2));
    StepSeconds(kDeathToEnd);
    EXPECT_EQ(Events("revive_offer").size(), 1u) << "a revive is offered once";
    EXPECT_FALSE(Screen().reviveRoot->isOpen());
    EXPECT_TRUE(Screen().endRoot->isOpen());
    const std::vector<json> ends = Events("match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["score"], 200);
    EXPECT_EQ(ends[0]["kills"], 1);
    EXPECT_EQ(ends[0]["level"], 2);
}

TEST_F(MatchRulesTest, ArenaRestartClearsTheLocalRecordButNotTheBots) {
    StartArena();
    const std::vector<fighter::CharacterAnimator*> bots = Bots();
    Kill(*bots.at(0), Player());
    Kill(*bots.at(1), Player());
    Player().AddEnergy(120);
    // Lets the match clock run, so the killer has a time above 0 that a wrong reset would wipe.
    StepSeconds(3.0f);
    fighter::CharacterAnimator& killer = *bots.at(2);
    // The player holds 400 from two kills, so the killer gets 200 + 400 / 5 = 280 and stays behind
    // until the restart.
    Kill(Player(), killer);
    StepSeconds(kDeathToEnd);
    ASSERT_TRUE(Screen().reviveRoot->isOpen());
    ASSERT_EQ(gm->playerInfo->rank, 1) << "400 beats the killer's 280";
    gm->NoRevive();
    ASSERT_TRUE(Screen().endRoot->isOpen());
    // A copy, not a reference: the live record goes on changing and is compared with this state
    // after the restart.
    const match::PlayerInfo killerBefore = *killer.info;
    ASSERT_EQ(killerBefore.score, 280);
    ASSERT_GT(killerBefore.startTime, 0);

    gm->Restart();
    EXPECT_FALSE(Screen().endRoot->isOpen());
    // A reference on purpose, so the isDead check further down sees the record as it is after the
    // fighter has returned.
    const match::PlayerInfo& mine = *gm->playerInfo;
    EXPECT_EQ(mine.kills, 0);
    EXPECT_EQ(mine.level, 1);
    EXPECT_EQ(mine.score, 0);
    EXPECT_EQ(mine.startTime, 0);
    // Renumbered at once, before the fighter is back: the killer now leads.
    EXPECT_EQ(killer.info->rank, 1);
    EXPECT_GT(mine.rank, 1);
    // Once sorted, the ranks must be exactly 1 to 6, which rules out a gap as well as two fighters
    // sharing a place.
    std::vector<int32_t> ranks;
    for (const auto& record : gm->playerList) {
        ranks.push_back(record->rank);
    }
    std::sort(ranks.begin(), ranks.end());
    EXPECT_EQ(ranks, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(killer.info->kills, killerBefore.kills);
    EXPECT_EQ(killer.info->score, killerBefore.score);
    // Not an exact match, because a bot's clock may go on while the player restarts.
    EXPECT_GE(killer.info->startTime, killerBefore.startTime);

    StepSeconds(0.35f);
    EXPECT_TRUE(Player().enabled());
    EXPECT_FALSE(mine.isDead);
    // The new match has its own revive to offer.
    EXPECT_FALSE(gm->reviveUsed);
}

TEST_F(MatchRulesTest, ArenaClockShowsZeroFirstThenCountsUp) {
    StartMatch();
    DisarmBots();
    EXPECT_EQ(Screen().time->text, "00:00");
    EXPECT_EQ(gm->playerInfo->startTime, 1) << "the first second is counted after it is shown";
    StepSeconds(1.0f);
    EXPECT_EQ(Screen().time->text, "00:01");
    // 62 seconds in all are shown as 01:02, while the counter is again one ahead of the label at
    // 63.
    StepSeconds(61.0f);
    EXPECT_EQ(Screen().time->text, "01:02");
    EXPECT_EQ(gm->playerInfo->startTime, 63);
}

TEST_F(MatchRulesTest, OneKillCompletesEveryTaskItMeetsOnce) {
    // One kill meets three tasks exactly at their limits: 4 + 1 = 5 lifetime kills, 1 kill in this
    // match and a score of 200. The badge count then goes from 2 to 5, and entries 1, 2 and 3 of
    // the list are set. No time task is set, so entry 4 stays 0.
    SecureStore::SetInt("kills", 4);
    SecureStore::SetInt("message", 2);
    match::ToolKit::list = {1, 0, 0, 0, 0};
    match::ToolKit::requiredTotalKills = 5;
    match::ToolKit::totalKillsIndex = 1;
    match::ToolKit::requiredKills = 1;
    match::ToolKit::killsIndex = 2;
    match::ToolKit::requiredScore = 200;
    match::ToolKit::scoreIndex = 3;
    StartArena();
    const std::vector<fighter::CharacterAnimator*> bots = Bots();

    Kill(*bots.at(0), Player());
    EXPECT_EQ(SecureStore::GetInt("kills"), 5);
    EXPECT_EQ(SecureStore::GetInt("message"), 5);
    EXPECT_EQ(SecureStore::GetIntArray("list"), (std::vector<int32_t>{1, 1, 1, 1, 0}));
    EXPECT_EQ(SecureStore::GetInt("selected"), 3) << "the last hero unlocked becomes the chosen one";
    std::vector<std::string> done;
    std::copy_if(logLines.begin(), logLines.end(), std::back_inserter(done),
                 [](const std::string& l) { return l.find("complete") != std::string::npos; });
    // The order matters: the score task is handled last, which is why its index 3 ends up as the
    // selected hero.
    EXPECT_EQ(done, (std::vector<std::string>{"Total Kills complete", "Kills complete", "Score complete"}));

    // Lifetime kills go on counting, but the finished tasks must not raise the badge count again.
    Kill(*bots.at(1), Player());
    EXPECT_EQ(SecureStore::GetInt("kills"), 6);
    EXPECT_EQ(SecureStore::GetInt("message"), 5) << "each task completes once";
}

TEST_F(MatchRulesTest, TimeTaskCompletesInTheSecondThatReachesIt) {
    SecureStore::SetInt("message", 0);
    match::ToolKit::list = {1, 0, 0, 0, 0};
    match::ToolKit::requiredTime = 3;
    match::ToolKit::timeIndex = 4;
    match::ToolKit::requiredKills = 9; // unmet by the one kill below
    StartArena();
    // The counter already stands at 1 after the first frame, so 1.9 s bring it to 2, and the next
    // 0.2 s carry it over the border to 3.
    StepSeconds(1.9f);
    EXPECT_EQ(gm->playerInfo->startTime, 2);
    EXPECT_EQ(match::ToolKit::requiredTime, 3);
    StepSeconds(0.2f);
    EXPECT_EQ(gm->playerInfo->startTime, 3);
    // Completing the task clears its requirement, and that keeps it from completing again in later
    // seconds.
    EXPECT_EQ(match::ToolKit::requiredTime, 0);
    EXPECT_EQ(SecureStore::GetInt("message"), 1);
    EXPECT_EQ(SecureStore::GetInt("selected"), 4);
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "Time complete"), 1);

    // A kill stores the badge count even when it completes nothing.
    ASSERT_TRUE(SecureStore::DeleteKey("message"));
    Kill(*Bots().at(0), Player());
    EXPECT_EQ(match::ToolKit::requiredKills, 9);
    EXPECT_TRUE(SecureStore::VerifyInt("message"));
    EXPECT_EQ(SecureStore::GetInt("message"), 0);
    StepSeconds(3.0f);
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "Time complete"), 1);
}

class SurvivalRulesTest : public MatchRulesTest {
protected:
    // Six real fighters, the player among them, and `fakes` simulated opponents that exist only as
    // a number. The default makes a field of 36.
    void StartSurvival(uint64_t seed = 7, int32_t fakes = 30) {
        StartMatch(
            "_Scene2",
            [fakes](match::GameManager& m) {
                m.maxPlayer = 6;
                m.fakePlayer = fakes;
            },
            seed);
        DisarmBots();
        StepFrames(2);
    }
    // Searches from the newest event back. -1 means no count was reported, which can't be mistaken
    // for a real one.
    int LastSurvivorCount() const {
        for (auto e = events.rbegin(); e != events.rend(); ++e) {
            if ((*e)["ev"] == "survivors") {
                return (*e)["count"];
            }
        }
        return -1;
    }
};

TEST_F(SurvivalRulesTest, NoSimulatedOpponentFallsInTheFirstFiveSeconds) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        StartSurvival(seed);
        EXPECT_EQ(Screen().surviverLabel->text, "Survivors: 36");
        EXPECT_EQ(LastSurvivorCount(), 36);
        // The counter is followed instead of stepping a fixed time, so the checks fall in the very
        // frame where second 5 begins.
        ASSERT_TRUE(StepUntil([&] { return gm->startTime == 5; }, 5.0f));
        EXPECT_EQ(gm->fakePlayer, 30);
        EXPECT_EQ(LastSurvivorCount(), 36);
        // The base version is called on purpose: the one of MatchRulesTest would also remove the
        // observers, and the next seed would record nothing.
        MatchFixture::TearDown();
        // Otherwise a count left from the previous seed could pass for one of the next.
        events.clear();
    }
}

// Needs no scene, as the second and the draw are passed in. Up to second 5 nobody falls, from 6 to
// 20 a draw above 0.8 fells one, from 21 to 120 a draw above 0.6 does, and from 121 on one falls
// whatever the draw. A draw equal to the limit spares them.
TEST(SimulatedOpponents, FallByTheBandOfTheSecond) {
    struct Case {
        int32_t second;
        float draw;
        bool falls;
        bool drawn;
    };
    const Case cases[] = {
        {1, 1.0f, false, false},  {5, 1.0f, false, false},  {6, 0.81f, true, true},   {6, 0.8f, false, true},
        {20, 0.81f, true, true},  {20, 0.79f, false, true}, {21, 0.61f, true, true},  {21, 0.6f, false, true},
        {120, 0.61f, true, true}, {120, 0.0f, false, true}, {121, 0.0f, true, false}, {500, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "second " << c.second << " draw " << c.draw);
        // Set when the rule asks for a number. This shows that the seconds with a fixed outcome
        // take nothing from the random sequence.
        bool drawn = false;
        EXPECT_EQ(match::MatchRules::SimulatedOpponentFalls(c.second,
                                                            [&] {
                                                                drawn = true;
                                                                return c.draw;
                                                            }),
                  c.falls);
        EXPECT_EQ(drawn, c.drawn) << "chance is drawn only between seconds 6 and 120";
    }
}

TEST_F(SurvivalRulesTest, BotsGrowOneSkillStepEveryThirtySeconds) {
    StartSurvival();
    Player().body->SetActive(false); // out of reach of any stray throw
    // Each brain is kept with its own starting iq, since the bots begin with different values and
    // only the growth is common to them.
    std::vector<std::pair<bots::CharacterAI*, int32_t>> start;
    for (fighter::CharacterAnimator* bot : Bots()) {
        start.emplace_back(&Brain(*bot), Brain(*bot).iq);
    }
    ASSERT_EQ(start.size(), 5u);
    // The pairs stand just before and at each step, and in rising order, because the match can
    // only be stepped forward.
    for (const auto& [second, steps] : {std::pair{29, 0}, std::pair{30, 1}, std::pair{59, 1}, std::pair{60, 2}}) {
        SCOPED_TRACE(testing::Message() << "second " << second);
        ASSERT_TRUE(StepUntil([&] { return gm->startTime == second; }, 61.0f));
        for (const auto& [brain, iq] : start) {
            EXPECT_EQ(brain->iq, iq + steps);
        }
    }
}

TEST_F(SurvivalRulesTest, FromSecond121OneFallsEverySecond) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        // About 43 simulated opponents fall by chance before second 121: a field of 100 leaves some to watch.
        StartSurvival(seed, 100);
        // Out of reach of every shot: the bots are disarmed and the hit body is hidden.
        Player().body->SetActive(false);
        ASSERT_TRUE(StepUntil([&] { return gm->startTime == 120; }, 125.0f));
        // Taken at second 120, after the last fall by chance. The chances add up to 15 seconds at
        // 0.2 and 100 seconds at 0.4, so about 3 + 40 = 43 of the 100 are expected to be gone.
        const int32_t left = gm->fakePlayer;
        ASSERT_GT(left, 10) << "the falls before 121 thinned the field too much for this seed";
        EXPECT_LT(left, 100) << "some fall by chance between seconds 6 and 120";
        for (int second = 121; second <= 124; ++second) {
            StepSeconds(1.0f);
            ASSERT_EQ(gm->startTime, second);
            // One less at second 121 and four less at 124. The check for more than 10 above makes
            // sure the field can't run out meanwhile.
            EXPECT_EQ(gm->fakePlayer, left - (second - 120));
        }
        EXPECT_FALSE(gm->playerInfo->isDead);
        MatchFixture::TearDown();
    }
}

TEST_F(SurvivalRulesTest, WhenOnlySimulatedOpponentsRemainTheyFallUntilThePlayerWins) {
    const int32_t storedKills = SecureStore::GetInt("kills");
    StartSurvival(7, 4);
    // All five bots fall before another frame runs, so no simulated opponent drops out in between:
    // the player and 4 simulated ones make the count of 5 below.
    for (fighter::CharacterAnimator* bot : Bots()) {
        Kill(*bot, Player());
    }
    EXPECT_EQ(gm->playerCount, 1);
    EXPECT_EQ(SecureStore::GetInt("kills"), storedKills) << "Survival kills are not lifetime Arena kills";
    EXPECT_EQ(LastSurvivorCount(), 5);
    ASSERT_TRUE(StepUntil([&] { return !Events("match_end").empty(); }, 60.0f));
    EXPECT_EQ(gm->fakePlayer, 0);
    const json end = Events("match_end").at(0);
    EXPECT_EQ(end["mode"], "survival");
    EXPECT_EQ(end["place"], 1);
    EXPECT_EQ(end["kills"], 5);
    EXPECT_EQ(Screen().endSurviver->text, "1");
    // The clock would have room for further falls here; neither a second end nor a count below
    // zero may follow.
    StepSeconds(3.0f);
    EXPECT_EQ(Events("match_end").size(), 1u) << "the end comes once";
    EXPECT_EQ(gm->fakePlayer, 0);
}

TEST_F(SurvivalRulesTest, DeathEndsWithTheCountOfThoseStillStandingPlusOne) {
    StartSurvival();
    const std::vector<fighter::CharacterAnimator*> bots = Bots();
    // Comes first so that the player is not the first to fall: four bots and 30 simulated
    // opponents outlive it, which gives place 30 + 4 + 1 = 35.
    Kill(*bots.at(0), Player());
    Kill(Player(), *bots.at(1));
    StepSeconds(kDeathToEnd);
    // Before second 6 no simulated opponent has fallen: 30 of them and the 4 bots left stand.
    const std::vector<json> ends = Events("match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(gm->fakePlayer, 30);
    EXPECT_EQ(gm->playerCount, 4);
    EXPECT_EQ(ends[0]["place"], 35);
    EXPECT_EQ(Screen().endSurviver->text, "35");
    EXPECT_FALSE(Screen().reviveRoot->isOpen()) << "no revive in Survival";
}

// Bots resting far from an idle player are fed at seconds 10, 20 and 30 and keep the skills of the iq they
// had at match start, however early their brain first rested them.
TEST_F(SurvivalRulesTest, RestingBotsAreFedAndKeepTheirStartingSkills) {
    // A bot's state one frame before a feed, from which the state after it is worked out.
    struct Snapshot {
        bool moving;
        int32_t level;
        int32_t energy;
        int32_t bullet;
    };
    for (uint64_t seed : {4u, 6u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // No scattered pickups: a resting bot's energy and stock change only by the feeds.
        StartMatch(
            "_Scene2",
            [](match::GameManager& m) {
                m.maxEnergy = 0;
                m.maxItem = 0;
            },
            seed);
        const std::vector<fighter::CharacterAnimator*> bots = Bots();
        // Read at match start, because the iq itself grows at second 30 while the skills must
        // still follow this first value.
        std::vector<int32_t> startIq;
        for (fighter::CharacterAnimator* bot : bots) {
            startIq.push_back(Brain(*bot).iq);
        }
        StepFrames(1);
        const auto topLevel = int32_t(Screen().icons.size());
        std::vector<float> startSpeed;
        for (size_t b = 0; b < bots.size(); ++b) {
            EXPECT_EQ(bots[b]->maxLevel, topLevel) << bots[b]->info->name;
            // An iq of 3 gives energy level 2; an iq of 0 would give -1 and is held at 0.
            EXPECT_EQ(bots[b]->energyLevel, std::clamp(startIq[b] - 1, 0, 4)) << bots[b]->info->name;
            startSpeed.push_back(bots[b]->motor->speed);
        }

        int fedAt[3] = {0, 0, 0};
        // Runs up to 31 so that the feed of second 30 is included, and stops early if the player
        // dies, which the assertion after the loop reports.
        while (gm->startTime < 31 && !gm->playerInfo->isDead) {
            // Taken before each frame, as it isn't known beforehand which frame will bring the
            // feed.
            std::vector<Snapshot> before;
            for (fighter::CharacterAnimator* bot : bots) {
                before.push_back({Brain(*bot).moving, bot->info->level, bot->currentEnergy, bot->bullet});
            }
            const int32_t second = gm->startTime;
            // Events from this index on belong to the one frame stepped next, so an earlier feed
            // is not counted again.
            const size_t seen = events.size();
            StepFrames(1);
            // Goes on only in the frame where the counter has just reached 10, 20 or 30.
            if (gm->startTime == second || gm->startTime % 10 != 0) {
                continue;
            }
            for (size_t b = 0; b < bots.size(); ++b) {
                const fighter::CharacterAnimator& bot = *bots[b];
                SCOPED_TRACE(testing::Message() << bot.info->name << " at second " << gm->startTime);
                std::vector<int32_t> feeds;
                for (size_t e = seen; e < events.size(); ++e) {
                    if (events[e]["ev"] == "energy" && events[e]["who"] == bot.info->name) {
                        feeds.push_back(events[e]["gain"]);
                    }
                }
                const Snapshot& was = before[b];
                if (was.moving || Brain(*bots[b]).moving || bot.info->isDead) {
                    continue; // woke or fell in this very frame: not a resting bot
                }
                ASSERT_EQ(feeds.size(), 1u) << "a resting bot is fed once";
                const int32_t gain = feeds[0];
                EXPECT_GE(gain, 50);
                EXPECT_LE(gain, 99);
                // Each energy level adds a tenth of the gain, rounded down. With 40 energy, a gain
                // of 73 and energy level 2 the bonus is 14 and the total 127: one level up and 27
                // left over. At the top level the bar stays at 100 instead.
                const auto bonus = int32_t(std::floor(float(gain) * 0.1f * float(bot.energyLevel)));
                const int32_t total = was.energy + gain + bonus;
                const int32_t level = std::min(was.level + total / 100, topLevel);
                EXPECT_EQ(bot.info->level, level);
                EXPECT_EQ(bot.currentEnergy, level < topLevel ? total % 100 : 100);
                // Measured against the level after the feed, so a bot at level 1 with one weapon
                // that rises to level 2 gets its second at once.
                EXPECT_EQ(bot.bullet, was.bullet < level ? was.bullet + 1 : was.bullet)
                    << "one weapon per feed, up to the level";
                ++fedAt[gm->startTime / 10 - 1];
            }
        }
        ASSERT_FALSE(gm->playerInfo->isDead) << "the idle player must live through the feeds for this seed";
        // Bots that are awake or dead are skipped above, so without this check the loop could pass
        // without having tested a single feed.
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(fedAt[k], 0) << "no resting bot to feed at second " << 10 * (k + 1);
        }

        // A bot woken after its iq has grown keeps the skills and the growth it rested with.
        fighter::CharacterAnimator* sleeper = nullptr;
        // Kept outside the loop because it also finds the sleeper's starting iq and speed below.
        size_t index = 0;
        for (; index < bots.size(); ++index) {
            if (!Brain(*bots[index]).moving && !bots[index]->info->isDead) {
                sleeper = bots[index];
                break;
            }
        }
        ASSERT_NE(sleeper, nullptr);
        // Only now do the two values differ. Started at iq 2 and grown to 3, a bot must keep
        // energy level 1, where a fresh calculation would give 2.
        ASSERT_GT(Brain(*sleeper).iq, startIq[index]) << "the iq grows at second 30";
        const int32_t restedLevel = sleeper->info->level;
        // Two units away is near enough to wake the bot within the half second allowed.
        Place(Player(), sleeper->xform->position() + Vec3(2.0f, 0.0f, 0.0f));
        ASSERT_TRUE(StepUntil([&] { return Brain(*sleeper).moving; }, 0.5f));
        StepFrames(2);
        EXPECT_EQ(sleeper->energyLevel, std::clamp(startIq[index] - 1, 0, 4));
        EXPECT_FLOAT_EQ(sleeper->motor->speed, startSpeed[index]);
        EXPECT_EQ(sleeper->info->level, restedLevel) << "waking is not a restart";
        MatchFixture::TearDown();
        events.clear();
    }
}

} // namespace
} // namespace matchtest
