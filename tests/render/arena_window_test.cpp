// Runs the windowed game under a virtual X server, takes a screenshot and checks that the world and the HUD
// were drawn. Skipped only where no X server can be started here.

#include "render/png_reader.h"
#include "render/virtual_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

Rgb At(const testing_png::Image& img, int x, int y) {
    const uint8_t* p = &img.rgb[(size_t(y) * size_t(img.width) + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
}

int DistinctColours(const testing_png::Image& img, int x0, int y0, int x1, int y1) {
    std::set<int> colours;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb c = At(img, x, y);
            colours.insert(c.r << 16 | c.g << 8 | c.b);
        }
    }
    return int(colours.size());
}

/// Pixels in the box for which `test` holds.
template <class Test> int Count(const testing_png::Image& img, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += test(At(img, x, y)) ? 1 : 0;
        }
    }
    return n;
}

bool Dark(Rgb c) {
    return std::max({c.r, c.g, c.b}) < 90;
}
bool White(Rgb c) {
    return std::min({c.r, c.g, c.b}) > 235;
}
bool Grass(Rgb c) {
    return c.g > c.r + 20 && c.g > c.b + 20;
}
bool Gold(Rgb c) {
    return c.r > 200 && c.g > 150 && c.b < 110;
}
bool Reddish(Rgb c) {
    return c.r > c.g + 60 && c.r > c.b + 60;
}

// A profile of the test's own, so the match never touches the person's records.
fs::path ProfileDir() {
    return fs::temp_directory_path() / ("arena_profile_" + std::to_string(getpid()));
}

// Runs the game with `args` under `display` (empty: none) and keeps what it printed. In sanitized builds the
// GL driver, loaded and unloaded at run time, leaves allocations no stack can name; the game's own memory is
// leak-checked by the headless runs.
int RunArena(const std::string& display, const std::string& args, std::string& output) {
    fs::create_directories(ProfileDir());
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 ARENA_PROFILE_DIR=" + ProfileDir().string() +
                                (display.empty() ? " DISPLAY= " : " DISPLAY=" + display) + " LIBGL_ALWAYS_SOFTWARE=1 " +
                                ARENA_BINARY + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ArenaWindow, AScreenshotThatCannotBeWrittenFailsTheRunNamingTheFile) {
    std::string headless;
    EXPECT_EQ(RunArena("", "--headless --screenshot shot.png", headless), 1) << headless;
    EXPECT_NE(headless.find("no screenshot can be taken, so shot.png is not written"), std::string::npos) << headless;

    testing_display::VirtualDisplay x;
    std::string why;
    if (!x.Start(why)) {
        GTEST_SKIP() << why;
    }
    std::string output;
    EXPECT_EQ(RunArena(x.display(), "--exit-after 0.5 --screenshot /dev/full", output), 1) << output;
    EXPECT_NE(output.find("arena: screenshot not written: cannot write /dev/full: No space left on device"),
              std::string::npos)
        << output;
    fs::remove_all(ProfileDir());
}

TEST(ArenaWindow, DrawsTheWorldAndTheHudUnderAVirtualDisplay) {
    testing_display::VirtualDisplay x;
    std::string why;
    if (!x.Start(why)) {
        GTEST_SKIP() << why;
    }
    const fs::path shot = fs::temp_directory_path() / ("arena_shot_" + std::to_string(getpid()) + ".png");
    std::string output;
    const int exitCode = RunArena(
        x.display(), "--mode arena --verbose --fixed-frame --exit-after 3 --screenshot " + shot.string(), output);
    fs::remove_all(ProfileDir());
    ASSERT_EQ(exitCode, 0) << output;
    ASSERT_NE(output.find("window: x11"), std::string::npos) << "the game did not open a window:\n" << output;

    // The timing line: frames, mean, p95 and p99.
    int frames = 0;
    const size_t at = output.find("arena: frames ");
    ASSERT_NE(at, std::string::npos) << output;
    ASSERT_EQ(std::sscanf(output.c_str() + at, "arena: frames %d", &frames), 1);
    EXPECT_GT(frames, 30) << output;
    EXPECT_NE(output.find("p95"), std::string::npos);
    EXPECT_NE(output.find("p99"), std::string::npos);

    const testing_png::Image img = testing_png::Load(shot.string());
    fs::remove(shot);
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // The world: lit, shaded fighters and walls give the middle of the screen many colours, and most of
    // the ground around the player is grass.
    EXPECT_GT(DistinctColours(img, 320, 180, 960, 600), 300);
    EXPECT_GT(Count(img, 540, 420, 900, 700, Grass), 360 * 280 / 3) << "expected grass around the player";

    // The HUD over it, where the match screen puts it: the dark level badge with its gold number at the top
    // left, the dark tracks of the energy and rage bars beside it, the white clock at the top centre and the
    // attack button at the bottom right.
    EXPECT_GT(Count(img, 20, 20, 100, 100, Dark), 2500) << "level badge";
    EXPECT_GT(Count(img, 40, 35, 80, 85, Gold), 60) << "level number";
    EXPECT_GT(Count(img, 118, 32, 415, 50, Dark), (415 - 118) * 18 * 8 / 10) << "bar tracks";
    EXPECT_GT(Count(img, 560, 15, 720, 70, White), 100) << "clock";
    EXPECT_GT(Count(img, 1060, 500, 1210, 650, Reddish), 3000) << "attack button";
}

// Fullscreen covers the display at the desktop's size whatever --size says, and the frame is drawn over all
// of it, not only over the size the window would have had.
TEST(ArenaWindow, FullscreenDrawsTheWholeDisplay) {
    testing_display::VirtualDisplay x;
    std::string why;
    if (!x.Start(why)) {
        GTEST_SKIP() << why;
    }
    const fs::path shot = fs::temp_directory_path() / ("arena_full_" + std::to_string(getpid()) + ".png");
    const fs::path profile = fs::temp_directory_path() / ("arena_full_profile_" + std::to_string(getpid()));
    fs::create_directories(profile);
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 ARENA_PROFILE_DIR=" + profile.string() +
                                " DISPLAY=" + x.display() + " LIBGL_ALWAYS_SOFTWARE=1 " + ARENA_BINARY +
                                " --fullscreen --size 640x360 --exit-after 1 --screenshot " + shot.string() + " 2>&1";
    const int status = std::system(command.c_str());
    fs::remove_all(profile);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const testing_png::Image img = testing_png::Load(shot.string());
    fs::remove(shot);
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // The top right, outside the 640 x 360 the window was asked for, holds the scene and not black.
    const int black = Count(img, 700, 0, 1280, 340, [](Rgb c) { return std::max({c.r, c.g, c.b}) < 10; });
    EXPECT_LT(black, (1280 - 700) * 340 / 10);
}

// Bad window sizes are refused before anything opens: one line naming the value, exit status 2.
TEST(ArenaWindow, RefusesABadWindowSizeWithOneLine) {
    for (const char* size : {"0x0", "1920", "1920x1080junk"}) {
        SCOPED_TRACE(size);
        const std::string command = std::string(ARENA_BINARY) + " --size " + size + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) {
            output += buffer;
        }
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_NE(output.find(std::string("'") + size + "'"), std::string::npos) << output;
    }
}

} // namespace
