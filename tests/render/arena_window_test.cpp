// Runs the windowed game under a virtual X server, takes a screenshot and checks that the world and the HUD
// were drawn. Skipped only where no X server can be started here.

#include "render/png_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

/// An Xvfb on a free display number, stopped when the test ends.
class VirtualDisplay {
public:
    bool Start(std::string& why) {
        for (int n = 90; n < 160; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
                continue;
            }
            const std::string display = ":" + std::to_string(n);
            const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            const int rc = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) {
                why = "Xvfb cannot be started (is it installed?)";
                return false;
            }
            for (int i = 0; i < 100; ++i) {
                if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                    m_display = display;
                    return true;
                }
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = 0;
                    break; // it gave up (the number was taken after all); try the next
                }
                usleep(50000);
            }
            Stop();
        }
        why = "no X server could be started on displays :90 to :159";
        return false;
    }
    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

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

TEST(ArenaWindow, DrawsTheWorldAndTheHudUnderAVirtualDisplay) {
    VirtualDisplay x;
    std::string why;
    if (!x.Start(why)) {
        GTEST_SKIP() << why;
    }
    const fs::path shot = fs::temp_directory_path() / ("arena_shot_" + std::to_string(getpid()) + ".png");
    // A profile of the test's own, so the match never touches the person's records.
    const fs::path profile = fs::temp_directory_path() / ("arena_profile_" + std::to_string(getpid()));
    fs::create_directories(profile);
    // In sanitized builds the GL driver, loaded and unloaded at run time, leaves allocations no stack can
    // name; the game's own memory is leak-checked by the headless runs.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 ARENA_PROFILE_DIR=" + profile.string() +
                                " DISPLAY=" + x.display() + " LIBGL_ALWAYS_SOFTWARE=1 " + ARENA_BINARY +
                                " --mode arena --verbose --exit-after 3 --screenshot " + shot.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    const int status = pclose(pipe);
    fs::remove_all(profile);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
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

} // namespace
