#pragma once

#include "match/host_clock.h"
#include "platform/core/routine.h"

#include <cstdint>
#include <vector>

namespace fighter {
class CharacterAnimator;
}

namespace match {

class GameManager;

/// What the online match asks of the room logic above it: the room logic provides it in its world while it
/// lives; with none (a test world without a room) the steps are skipped.
class OnlineRoom {
public:
    virtual ~OnlineRoom() = default;
    /// The match has started on this peer: the room host stops waiting for an opponent.
    virtual void CloseWaitingPopup() = 0;
    /// The match is over on this peer: it is outside a match from now on.
    virtual void ForgetPlayer() = 0;
};

/// The online half of the match manager: the room host's services (clock, pickup routines), bringing a newly
/// arrived peer up to date, the once-a-second clock on every peer, the end of the match for everybody when the
/// host's clock runs out, and the respawn of the fighters this peer owns. Room calls go through the network
/// identity of the match manager's object.
class OnlineMatch {
public:
    explicit OnlineMatch(GameManager& manager) : gm(manager) {}

    void ServerStart();
    void ServerStop();
    /// On the room host: the fighter of `actor`, a newly arrived human, is here; it gets the roster and clock.
    void ClientStart(int32_t actor);
    void OnlineStart(const std::vector<int32_t>& ids, const std::vector<int32_t>& scores,
                     const std::vector<int32_t>& kills, const std::vector<int32_t>& levels, int32_t timer, double sent);
    /// The room host's clock stood at `remaining` when it sent it at service time `sent`: this peer's clock takes
    /// the host's value and ticks when the host's does.
    void FollowHost(int32_t remaining, double sent);
    void CountDown();
    void ShowScoreTable();
    void EndOnline();
    engine::Routine OnlineSpawnRoutine(fighter::CharacterAnimator* player);

private:
    void StartClock(float firstTick);
    void StartLeaderboard();
    void EndHere();

    GameManager& gm;
    HostClock m_hostClock;
};

} // namespace match
