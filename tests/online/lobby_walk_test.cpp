// A player's way into the lobby, as `arena --headless --script` walks it: the menu, Play, the mode popup's PvP
// button (open with a best Arena score past its gate), the lobby connected to a room service of the test's own
// on a free loopback port, and Escape back to the menu.

#include "frontend/profile.h"
#include "platform/store/profile.h"
#include "server/embedded_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Plays `steps` in `arena --headless` against a room service of the test's own, extra arguments first.
void Walk(const std::string& steps, const std::string& arguments) {
    server::EmbeddedServer service;
    server::EnetServerDef def;
    def.bind = "127.0.0.1";
    def.port = 0;
    std::string error;
    ASSERT_TRUE(service.Start(def, error)) << error;

    frontend::Profile::SetInt("play", 1);
    frontend::Profile::SetInt("highscore", 1000);
    const std::string profile = engine::Profile::Directory();
    engine::Profile::Close(); // the game opens the same profile

    const fs::path script = fs::path(profile) / "walk.txt";
    std::ofstream(script) << steps;
    const std::string command = std::string(ARENA_BINARY) + " --headless " + arguments + " --profile " + profile +
                                " --script " + script.string() +
                                " --server 127.0.0.1:" + std::to_string(service.port()) + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

TEST(LobbyWalk, MenuPlayAndPvpReachTheConnectedLobbyAndEscapeLeadsBack) {
    Walk("expect visible Play Button\n"
         "tap Play Button\n"
         "expect visible Mode Popup\n"
         "tap PvP Button\n"
         "expect scene _MatchMaking\n"
         // The loading popup says so while the lobby connects and closes once it is in.
         "expect visible Connecting...\n"
         "expect hidden Loading Popup\n"
         "expect visible Quick Match\n"
         "key Escape\n"
         "expect scene Menu\n",
         "");
}

// The keys (and so a gamepad's d-pad and A, which walk the same focus) reach Create, its name field and its
// button: Down shows the focus on Quick Match, the next Down moves to Create Room below it.
TEST(LobbyWalk, TheKeysCreateARoomAndEnterIt) {
    Walk("expect visible Connecting...\n"
         "expect hidden Loading Popup\n"
         "key Down\n"
         "key Down\n"
         "key Return\n"
         "expect visible Create Popup\n"
         "key Down\n"
         "type By Keys\n"
         "key Down\n"
         "key Return\n"
         "expect scene _OnlineScene\n",
         "--mode pvp");
}

} // namespace
