// A room that loses peers: one leaves and rejoins, then the room host is killed without warning. The match
// goes on under a new host, ends for everybody, and nobody's record is lost.
#include "peer_process.h"

#include <gtest/gtest.h>

#include <map>

namespace pvptest {
namespace {

using nlohmann::json;

std::map<std::string, json> Standings(const json& summary) {
    std::map<std::string, json> out;
    for (const json& p : summary.value("players", json::array())) {
        out[p.at("name").get<std::string>()] = {p.at("pid"), p.at("score"), p.at("kills")};
    }
    return out;
}

TEST(PvpMatch, ARejoinKeepsTheRecordAndANewHostEndsTheMatchAfterTheHostIsKilled) {
    Room room("loss");
    ASSERT_GT(room.port, 0);
    auto host = room.Peer("Alpha", {"--create", "Keep", "--match-time", "45", "--seconds", "90", "--seed", "1"});
    ASSERT_TRUE(WaitForText(room.Diagnostics("Alpha"), "Joined player ID: 1", 20.0)) << host->Output();
    auto stayer = room.Peer("Bravo", {"--join", "Keep", "--seconds", "90", "--seed", "2"});
    auto leaver = room.Peer(
        "Charlie", {"--join", "Keep", "--seconds", "90", "--seed", "3", "--leave-at", "8", "--rejoin-after", "2"});

    // The host goes once the leaver is back in the room.
    ASSERT_TRUE(WaitForText(room.Diagnostics("Charlie"), "Find existing player : Charlie", 40.0)) << leaver->Output();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    host->Kill(SIGKILL);
    ASSERT_EQ(host->Wait(5.0), -SIGKILL);

    ASSERT_EQ(stayer->Wait(80.0), 0) << stayer->Output();
    ASSERT_EQ(leaver->Wait(20.0), 0) << leaver->Output();
    const json b = stayer->Summary();
    const json c = leaver->Summary();
    ASSERT_TRUE(b.value("match_ended", false)) << b.dump();
    ASSERT_TRUE(c.value("match_ended", false)) << c.dump();
    // One of the two took over and ended the match for both.
    EXPECT_NE(b.value("host", false), c.value("host", false)) << b.dump() << c.dump();
    EXPECT_NEAR(b.value("end_service_time", 0.0), c.value("end_service_time", 0.0), 1.0);
    EXPECT_EQ(Standings(b), Standings(c));
    // The rejoined peer kept its player id and its single record.
    EXPECT_EQ(c.value("pid", 0), Standings(c).at("Charlie").at(0));
    EXPECT_EQ(Standings(c).size(), 3u) << c.dump();

    // The killed host's record stays in the roster of those who go on.
    EXPECT_EQ(Standings(b).count("Alpha"), 1u);
    // The rejoined peer's record came back from the host: its own log shows it found again.
    bool rejoined = false;
    for (const json& e : Events(room.Log("Charlie"))) {
        rejoined = rejoined || (e.value("ev", "") == "online_fighter" && e.value("name", "") == "Charlie" &&
                                e.value("rejoined", false));
    }
    EXPECT_TRUE(rejoined);
}

TEST(PvpMatch, JoiningARoomThatIsNotThereEndsTheRunWithOneLine) {
    Room room("missing");
    ASSERT_GT(room.port, 0);
    auto peer = room.Peer("Echo", {"--join", "Nowhere", "--seconds", "30"});
    ASSERT_EQ(peer->Wait(20.0), 1) << peer->Output();
    const std::string err = Process::ReadFile(room.Diagnostics("Echo"));
    EXPECT_NE(err.find("arena-sim: could not join the room \"Nowhere\""), std::string::npos) << err;
    EXPECT_FALSE(peer->Summary().value("match_ended", true));
}

} // namespace
} // namespace pvptest
