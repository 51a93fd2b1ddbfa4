/*
 * Runs an online match on each peer, from the first second to the end screen. The room host starts
 * the clock and the pickup routines in ServerStart and sends each newcomer the roster through
 * ClientStart; the newcomer applies it in OnlineStart and lines its clock up in FollowHost.
 * CountDown then ticks on every peer, but only the host's clock ends the match, through
 * ShowScoreTable, and all peers finish in EndHere. The state is the GameManager's, and its
 * matchTime holds the value the next tick will show.
 */
#include "match/online_match.h"

#include "fighter/character_animator.h"
#include "match/game_manager.h"
#include "match/match_interface.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/net/network.h"

#include <algorithm>

namespace match {
namespace {

OnlineRoom* RoomOf(const GameManager& gm) {
    return gm.gameObject().world().providers().Get<OnlineRoom>();
}

} // namespace

void OnlineMatch::ServerStart() {
    engine::Log::Line("ServerStart");
    gm.serverStarted = true;
    engine::EventLog::Emit("server_start", {{"timer", gm.matchTime}});
    if (OnlineRoom* room = RoomOf(gm)) {
        room->CloseWaitingPopup();
    }
    // A peer that becomes the host keeps the clock it runs: it already ticks once a second, in step with the
    // old host's.
    if (!gm.IsInvoking("CountDown")) {
        StartClock(0.0f);
    }
    StartLeaderboard();
    // The counters are cleared before the routines start, since the routines compare them with
    // their caps.
    gm.itemCount = 0;
    gm.energyCount = 0;
    // The routine pauses only by waiting for this rate, so it is started only with a positive one.
    if (gm.itemSpawnRate > 0.0f) {
        gm.StartRoutine("ItemRoutine", gm.ItemRoutine());
    }
    if (gm.energySpawnRate > 0.0f) {
        gm.StartRoutine("EnergyRoutine", gm.EnergyRoutine());
    }
}

// Routines and invocations are found by name, so these strings must match the ones they were
// started with.
void OnlineMatch::ServerStop() {
    gm.StopRoutine("ItemRoutine");
    gm.StopRoutine("EnergyRoutine");
    gm.CancelInvoke("CountDown");
}

void OnlineMatch::StartClock(float firstTick) {
    // A clock already running here is replaced, so it ticks once a second whoever started it.
    gm.CancelInvoke("CountDown");
    // The callback holds `this`, so this object has to live as long as the manager keeps the
    // invocation.
    gm.InvokeRepeating("CountDown", firstTick, 1.0f, [this] { CountDown(); });
}

void OnlineMatch::StartLeaderboard() {
    if (MatchInterface* screen = gm.Screen()) {
        screen->InitLeaderboard();
    }
    gm.UpdateLeaderboard();
}

void OnlineMatch::FollowHost(int32_t remaining, double sent) {
    m_hostClock.Heard(remaining, sent);
    const HostClock::Tick tick = m_hostClock.At(engine::Network::time());
    // Past the host's end this peer holds 0 and waits for its word, as its own count does.
    const int32_t shown = std::max(tick.shown, 0);
    if (MatchInterface* screen = gm.Screen()) {
        screen->ShowClock(shown);
    }
    // The value is already on screen, so matchTime takes the one after it. With 42 shown and 0.3 s
    // to the next tick, matchTime becomes 41, and 0.3 s later CountDown shows 41 and leaves 40.
    gm.matchTime = std::max(shown - 1, 0);
    StartClock(float(tick.untilNext));
}

void OnlineMatch::ClientStart(int32_t actor) {
    if (!gm.serverStarted) {
        ServerStart();
    }
    gm.UpdateLeaderboard();
    // Four parallel arrays: the same index in each describes one record, so they must be filled
    // together.
    std::vector<int32_t> ids, scores, kills, levels;
    for (const auto& record : gm.playerList) {
        ids.push_back(record->pid);
        scores.push_back(record->score);
        kills.push_back(record->kills);
        levels.push_back(record->level);
    }
    if (gm.roomView) {
        gm.roomView->RPC("OnlineStart", actor, {ids, scores, kills, levels, gm.matchTime});
    }
}

void OnlineMatch::OnlineStart(const std::vector<int32_t>& ids, const std::vector<int32_t>& scores,
                              const std::vector<int32_t>& kills, const std::vector<int32_t>& levels, int32_t timer,
                              double sent) {
    engine::Log::Line("Online Start: " + std::to_string(ids.size()));
    gm.serverStarted = true;
    // The arrays come from another peer: entries past the shortest of them describe nobody.
    const size_t n = std::min({ids.size(), scores.size(), kills.size(), levels.size()});
    // Records are matched by pid, not by position. An id unknown here is skipped, and a record the
    // host didn't send keeps its values.
    for (size_t i = 0; i < n; ++i) {
        for (const auto& record : gm.playerList) {
            if (record->pid == ids[i]) {
                record->score = scores[i];
                record->kills = kills[i];
                record->level = levels[i];
                break;
            }
        }
    }
    engine::EventLog::Emit("online_start", {{"records", ids.size()}, {"timer", timer}});
    if (OnlineRoom* room = RoomOf(gm)) {
        room->CloseWaitingPopup();
    }
    FollowHost(timer, sent);
    StartLeaderboard();
}

// Shows first and subtracts afterwards: at 1 the screen shows 1 and matchTime drops to 0. The host
// then waits one more second before ShowScoreTable shows 0.
void OnlineMatch::CountDown() {
    // Each peer's clock against service time, so a bench can compare the peers' clocks.
    engine::EventLog::Emit("online_clock", {{"service", engine::Network::time()}, {"shown", gm.matchTime}});
    if (MatchInterface* screen = gm.Screen()) {
        screen->ShowClock(gm.matchTime);
    }
    gm.matchTime -= 1;
    if (gm.matchTime > 0) {
        return;
    }
    if (engine::Network::isMasterClient()) {
        gm.CancelInvoke("CountDown");
        gm.Invoke("ShowScoreTable", 1.0f, [this] { ShowScoreTable(); });
    } else {
        // The host ends the match; until its word comes this peer shows 0.
        gm.matchTime = 0;
    }
}

void OnlineMatch::ShowScoreTable() {
    if (MatchInterface* screen = gm.Screen()) {
        screen->ShowClock(0);
    }
    if (gm.roomView) {
        // Sent before EndHere, which leaves the room.
        gm.roomView->RPC("EndOnline", engine::RpcTarget::Others);
    }
    EndHere();
}

void OnlineMatch::EndOnline() {
    EndHere();
}

// Both the peer's own score table and the host's message can lead here, so matchEnd lets only the
// first call through. Cancelling ShowScoreTable drops one that is still pending.
void OnlineMatch::EndHere() {
    if (gm.matchEnd) {
        return;
    }
    gm.CancelInvoke("CountDown");
    gm.CancelInvoke("ShowScoreTable");
    if (OnlineRoom* room = RoomOf(gm)) {
        room->ForgetPlayer();
    }
    gm.matchEnd = true;
    gm.UpdateLeaderboard();
    engine::Network::LeaveRoom();
    const PlayerInfo* me = gm.playerInfo;
    if (MatchInterface* screen = gm.Screen(); screen && me) {
        screen->EndMatchOnline(me->rank, me->score, me->kills, me->level);
    }
}

// Unlike EnemyRoutine, this leaves the fighter's record alone, so score and kills outlast a death.
engine::Routine OnlineMatch::OnlineSpawnRoutine(fighter::CharacterAnimator* player) {
    const engine::Ref<fighter::CharacterAnimator> fighter(player);
    co_await engine::Wait(1.0f);
    fighter::CharacterAnimator* f = fighter.Get();
    if (!f) {
        co_return;
    }
    if (const auto p = GameManager::Snap(gm.GetRandomSpawnPos())) {
        f->xform->SetPositionAndRotation(*p, engine::Yaw(float(engine::Random::Range(0, 360))));
    }
    f->Begin(false);
    // Read back from the transform, so the other peers get the spot the fighter really stands on,
    // even when no new one was found.
    const engine::Vec3 p = f->xform->position();
    engine::EventLog::Emit("respawn", {{"who", f->info->name}, {"x", p.x}, {"z", p.z}});
    if (f->view) {
        f->view->RPC("OnlineSpawn", engine::RpcTarget::Others, {p, f->xform->rotation()});
    }
}

} // namespace match
