// A new player's whole loop in the window under Xvfb: the same script as headless, the frames stepped at
// the headless frame time so the matches play out the same way.

#include "support/whole_loop.h"
#include "virtual_display.h"

namespace {

TEST(WholeLoopWindow, UnderXvfbFromAFreshProfileBackToTheMenuWithRecordsAndCoinsKept) {
    testing_display::VirtualDisplay x;
    std::string why;
    if (!x.Start(why)) {
        GTEST_SKIP() << why;
    }
    const wholeloop::fs::path profile =
        wholeloop::fs::temp_directory_path() / ("whole_loop_window_" + std::to_string(::getpid()));
    // A small window keeps the software renderer quick; the loop is about the game, not the pictures. In
    // sanitized builds the GL driver, loaded and unloaded at run time, leaves allocations no stack can name; the
    // game's own memory is leak-checked by the headless loop.
    const wholeloop::Run run =
        wholeloop::Play(profile, "--size 640x360 --fixed-frame",
                        "ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + x.display() + " LIBGL_ALWAYS_SOFTWARE=1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("no display"), std::string::npos) << "the loop ran headless: " << run.output;
    wholeloop::ExpectProfileAfterTheLoop(profile);
    wholeloop::fs::remove_all(profile);
}

} // namespace
