// Real online matches: the room service and several headless peers as processes over loopback UDP, the
// peers played by the autopilot. These take real time (a full match is three minutes), so they carry the
// label "pvp" and the sanitized build leaves them out.
#include "peer_process.h"

#include "platform/net/wire/client_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>

namespace pvptest {
namespace {

using nlohmann::json;

// The standing of every record as one peer saw it at the end, by name.
std::map<std::string, json> Standings(const json& summary) {
    std::map<std::string, json> out;
    for (const json& p : summary.value("players", json::array())) {
        out[p.at("name").get<std::string>()] = {p.at("pid"), p.at("score"), p.at("kills"), p.at("rank")};
    }
    return out;
}

// A client that joins the room and keeps sending the host's calls, which only the host may send: an early end,
// a kill credit of its own making and a start with made-up scores.
class Forger {
public:
    Forger(int port, const std::string& room) {
        m_thread = std::thread([this, port, room] { Run(port, room); });
    }
    ~Forger() {
        m_stop = true;
        m_thread.join();
    }
    int refused() const { return m_refused; }
    int sent() const { return m_sent; }

private:
    void Run(int port, const std::string& room) {
        net::ClientSession session;
        std::string error;
        if (!session.Connect("127.0.0.1", uint16_t(port), net::Hello{"0.1", "cn", "Forger"}, error)) {
            return;
        }
        bool joined = false;
        auto next = std::chrono::steady_clock::now();
        while (!m_stop) {
            std::vector<net::SessionEvent> events;
            session.Poll(events);
            for (const net::SessionEvent& e : events) {
                if (e.kind == net::SessionEvent::Kind::Disconnected) {
                    return;
                }
                if (std::get_if<net::LobbyJoined>(&e.message)) {
                    session.Send(net::JoinRoom{room});
                } else if (std::get_if<net::Joined>(&e.message)) {
                    joined = true;
                } else if (std::get_if<net::Refused>(&e.message)) {
                    ++m_refused;
                }
            }
            if (joined && std::chrono::steady_clock::now() >= next) {
                next += std::chrono::seconds(2);
                const uint64_t now = session.serviceTime();
                session.Send(net::Call{1, "EndOnline", net::Target::Others, 0, now, {}, 0});
                session.Send(net::Call{1001,
                                       "WinOnline",
                                       net::Target::Others,
                                       0,
                                       now,
                                       {int32_t(99999), int32_t(999), std::string("Forger"), std::string("x")},
                                       0});
                session.Send(net::Call{1,
                                       "OnlineStart",
                                       net::Target::Actor,
                                       2,
                                       now,
                                       {std::vector<int32_t>{1}, std::vector<int32_t>{77777}, std::vector<int32_t>{9},
                                        std::vector<int32_t>{9}, int32_t(1)},
                                       0});
                m_sent += 3;
            }
            session.Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_refused{0};
    std::atomic<int> m_sent{0};
};

TEST(PvpMatch, FourPeersPlayAFullMatchAndAgreeWhileAForgerIsRefused) {
    Room room("full");
    ASSERT_GT(room.port, 0) << Process::ReadFile(room.dir / "server.err");
    // Each peer its own seed, or they would all spawn on one spot and choose alike.
    auto host = room.Peer("Alpha", {"--create", "Arena", "--seconds", "260", "--seed", "1"});
    ASSERT_TRUE(WaitForText(room.Diagnostics("Alpha"), "Joined player ID: 1", 20.0)) << host->Output();
    const std::vector<std::string> names = {"Bravo", "Charlie", "Delta"};
    std::vector<std::unique_ptr<Process>> peers;
    for (size_t i = 0; i < names.size(); ++i) {
        peers.push_back(room.Peer(names[i], {"--join", "Arena", "--seconds", "260", "--seed", std::to_string(i + 2)}));
    }
    std::optional<Forger> forger;
    forger.emplace(room.port, "Arena");

    ASSERT_EQ(host->Wait(300.0), 0) << host->Output();
    for (auto& p : peers) {
        ASSERT_EQ(p->Wait(30.0), 0) << p->Output();
    }
    const int forged = forger->sent();
    forger.reset();

    const json h = host->Summary();
    ASSERT_TRUE(h.value("match_ended", false)) << h.dump();
    EXPECT_TRUE(h.value("host", false));
    EXPECT_NEAR(h.value("match_seconds", 0.0), 180.0, 1.0);
    const double end = h.value("end_service_time", 0.0);
    const auto standings = Standings(h);
    EXPECT_EQ(standings.size(), 4u) << h.dump();
    EXPECT_EQ(h.at("rank"), standings.at("Alpha").at(3));
    for (size_t i = 0; i < peers.size(); ++i) {
        const json s = peers[i]->Summary();
        ASSERT_TRUE(s.value("match_ended", false)) << s.dump();
        EXPECT_FALSE(s.value("host", true));
        // Each peer's match ends within a second of the host's, 180 s after the host's start.
        EXPECT_NEAR(s.value("end_service_time", 0.0), end, 1.0) << s.dump();
        EXPECT_EQ(Standings(s), standings) << s.dump();
        EXPECT_EQ(s.at("rank"), standings.at(names[i]).at(3)) << s.dump();
        EXPECT_EQ(s.at("score"), standings.at(names[i]).at(1)) << s.dump();
    }
    for (const auto& [name, st] : standings) {
        EXPECT_NE(st.at(1), 99999) << name;
        EXPECT_NE(st.at(1), 77777) << name;
    }
    EXPECT_GT(forged, 0);
    // The autopilots really played: somebody scored.
    int scored = 0;
    for (const auto& [name, st] : standings) {
        scored += st.at(1).get<int>() > 0;
    }
    EXPECT_GT(scored, 0);
}

} // namespace
} // namespace pvptest
