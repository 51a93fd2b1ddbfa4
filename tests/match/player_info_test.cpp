/*
 * Checks a player's match record on plain values, with no match running: its starting state, its
 * two kinds of reset, its text form and its two orderings. CompareTo settles equal scores by rank,
 * while CompareOnline settles them by pid. Both are used as sort predicates through "less than
 * zero".
 */
#include "match/player_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace match {
namespace {

PlayerInfo Record(int rank, int score) {
    PlayerInfo p(rank);
    p.score = score;
    return p;
}

TEST(PlayerInfoTest, ConstructionGivesAFreshRecordAtItsRank) {
    const PlayerInfo p(6);
    EXPECT_EQ(p.rank, 6);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.kills, 0);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.pid, 0);
    EXPECT_FALSE(p.isPlayer || p.isBot || p.isDead);
}

TEST(PlayerInfoTest, OnlineResetHalvesTheScoreTowardZeroAndKeepsTheRest) {
    struct Case {
        int score, halved;
    };
    // Halving works like C++ integer division, which drops the fraction: -7 / 2 gives -3, where
    // rounding down would give -4.
    for (const Case c : {Case{7, 3}, Case{-7, -3}, Case{1, 0}, Case{0, 0}, Case{1000, 500}}) {
        SCOPED_TRACE(c.score);
        PlayerInfo p(4);
        p.score = c.score;
        // The fields get values other than their defaults, so a kept field can be told from a
        // cleared one.
        p.kills = 3;
        p.startTime = 50;
        p.level = 5;
        p.isDead = true;
        p.Reset(true);
        EXPECT_EQ(p.score, c.halved);
        EXPECT_EQ(p.level, 1);
        EXPECT_EQ(p.rank, 4);
        EXPECT_EQ(p.kills, 3);
        EXPECT_EQ(p.startTime, 50);
        EXPECT_FALSE(p.isDead);
    }
}

TEST(PlayerInfoTest, OfflineResetStartsOverAtRankOne) {
    PlayerInfo p(6);
    p.score = 450;
    p.kills = 2;
    p.level = 4;
    p.startTime = 77;
    p.isDead = true;
    p.Reset(false);
    // The rank becomes 1, not the 6 the record was built with.
    EXPECT_EQ(p.rank, 1);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.kills, 0);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.startTime, 0);
    EXPECT_FALSE(p.isDead);
}

TEST(PlayerInfoTest, TextForm) {
    PlayerInfo p(1);
    p.name = "Kraken";
    p.kills = 2;
    p.score = 450;
    EXPECT_EQ(p.ToString(), "Name: Kraken, Kills: 2, Score: 450");
}

TEST(PlayerInfoTest, OrderIsScoreDescendingThenRankAscending) {
    const PlayerInfo a = Record(3, 500);
    const PlayerInfo b = Record(1, 200);
    const PlayerInfo c = Record(2, 200);
    EXPECT_LT(a.CompareTo(&b), 0);
    EXPECT_GT(b.CompareTo(&a), 0);
    EXPECT_LT(b.CompareTo(&c), 0); // equal score: lower rank first
    // A record must equal itself: std::sort needs a predicate that is false for equal elements.
    EXPECT_EQ(b.CompareTo(&b), 0);
    EXPECT_EQ(a.CompareTo(nullptr), 1);

    // The 300 points put rank 4 first; the three records at 0 then follow by rank as 1, 5, 6.
    std::vector<PlayerInfo> roster = {Record(6, 0), Record(5, 0), Record(4, 300), Record(1, 0)};
    std::sort(roster.begin(), roster.end(),
              [](const PlayerInfo& x, const PlayerInfo& y) { return x.CompareTo(&y) < 0; });
    std::vector<int> ranks;
    for (const PlayerInfo& p : roster) {
        ranks.push_back(p.rank);
    }
    EXPECT_EQ(ranks, (std::vector<int>{4, 1, 5, 6}));
}

// Two peers that saw the same kills in another order hold other last ranks; online they still rank alike.
TEST(PlayerInfoTest, OnlineOrderBreaksEqualScoresByPlayerIdWhateverTheLastRanks) {
    const auto record = [](int32_t pid, int32_t rank, int32_t score) {
        PlayerInfo p(rank);
        p.pid = pid;
        p.score = score;
        return p;
    };
    // Both rosters hold the same pids and scores with different ranks. Pid 1000 leads with 400,
    // pids 1 and 2 tie at 200 and go by pid, and pid 3 is last. Settling the tie by rank would put
    // pid 2 ahead of pid 1 in the first roster only.
    const std::vector<std::vector<PlayerInfo>> peers = {
        {record(2, 1, 200), record(1, 2, 200), record(1000, 3, 400), record(3, 4, 0)},
        {record(1, 1, 200), record(3, 2, 0), record(2, 3, 200), record(1000, 4, 400)},
    };
    // Copied on purpose, since the sort works in place and peers is const.
    for (std::vector<PlayerInfo> roster : peers) {
        std::sort(roster.begin(), roster.end(),
                  [](const PlayerInfo& x, const PlayerInfo& y) { return x.CompareOnline(y) < 0; });
        std::vector<int32_t> pids;
        for (const PlayerInfo& p : roster) {
            pids.push_back(p.pid);
        }
        EXPECT_EQ(pids, (std::vector<int32_t>{1000, 1, 2, 3}));
    }
}

} // namespace
} // namespace match
