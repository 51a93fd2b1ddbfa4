/*
 * Checks a resizable set of due flags: searching for the next one set, clearing, and shrinking.
 */
#include "platform/core/ready_bits.h"

#include <gtest/gtest.h>

#include <vector>

using engine::ReadyBits;

namespace {

std::vector<size_t> DueBetween(const ReadyBits& bits, size_t from, size_t end) {
    std::vector<size_t> due;
    // The search restarts one past the last hit, or it would find the same entry again, and a
    // result of end stops the loop.
    for (size_t i = bits.Next(from, end); i < end; i = bits.Next(i + 1, end)) {
        due.push_back(i);
    }
    return due;
}

} // namespace

TEST(ReadyBits, FindsDueEntriesAcrossWordsAndStopsAtTheEnd) {
    ReadyBits bits;
    bits.Resize(200);
    // 63, 64 and 127 lie next to multiples of 64, where a search has to cross from one word to the
    // next.
    for (size_t i : {0u, 63u, 64u, 127u, 130u, 199u}) {
        bits.Set(i, true);
    }
    EXPECT_EQ(DueBetween(bits, 0, 200), (std::vector<size_t>{0, 63, 64, 127, 130, 199}));
    EXPECT_EQ(DueBetween(bits, 1, 130), (std::vector<size_t>{63, 64, 127})) << "end is not included";
    EXPECT_EQ(bits.Next(65, 127), 127u) << "none due before the end";
    bits.Set(64, false);
    EXPECT_TRUE(bits.Get(63));
    EXPECT_FALSE(bits.Get(64));
    EXPECT_EQ(bits.Next(64, 200), 127u);
}

TEST(ReadyBits, ShrinkingDropsTheTailSoGrowingAgainStartsNotDue) {
    ReadyBits bits;
    bits.Resize(70);
    bits.Set(66, true);
    bits.Set(69, true);
    // Drops 69. Were its bit left behind in storage, growing to 130 would bring it back as due.
    bits.Resize(67); // 66 stays
    bits.Resize(130);
    EXPECT_EQ(DueBetween(bits, 0, 130), (std::vector<size_t>{66}));
}
