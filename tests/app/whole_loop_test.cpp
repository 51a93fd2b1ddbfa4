// A new player's whole loop through `arena --headless --script`: tutorial, Arena, shop, Survival, menu.

#include "support/whole_loop.h"

namespace {

TEST(WholeLoop, HeadlessFromAFreshProfileBackToTheMenuWithRecordsAndCoinsKept) {
    const wholeloop::fs::path profile =
        wholeloop::fs::temp_directory_path() / ("whole_loop_headless_" + std::to_string(::getpid()));
    const wholeloop::Run run = wholeloop::Play(profile, "--headless");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    wholeloop::ExpectProfileAfterTheLoop(profile);
    wholeloop::fs::remove_all(profile);
}

} // namespace
