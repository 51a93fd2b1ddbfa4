#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
}
namespace fighter {
class FighterLabel;
}

namespace match {

class PlayerInfo;

/// The match interface as the match manager drives it: leaderboard, floating labels, kill feed, clock,
/// survivor count, revive offer and end screens. The match interface provides it in its world; with none the
/// match runs unseen.
class MatchInterface {
public:
    virtual ~MatchInterface() = default;

    virtual void InitLeaderboard() = 0;
    virtual void UpdateLeaderboard(const std::vector<std::shared_ptr<PlayerInfo>>& playerList,
                                   const PlayerInfo& info) = 0;
    /// A floating label for the fighter at `t`, owned by the match interface; valid while it lives.
    virtual fighter::FighterLabel* CreateHud(engine::Transform& t, bool isPlayer, const std::string& name,
                                             int level) = 0;
    virtual void CreateKillInfo(const std::string& name1, const std::string& name2, bool isPlayer) = 0;
    /// The clock shows `seconds`.
    virtual void ShowClock(int32_t seconds) = 0;
    /// Survival: the survivor count and the clock from the match manager.
    virtual void UpdateSurviver() = 0;
    virtual void UpdateTime() = 0;
    virtual void OpenRevive() = 0;
    virtual void CloseRevive() = 0;
    virtual void CloseEnd() = 0;
    virtual void EndMatch(int score, int time, int kills, int level) = 0;
    virtual void EndMatchSurvival(int surviver, int score, int time, int kills, int level) = 0;
    /// PvP: `rank` is the local player's, 0 when none was assigned.
    virtual void EndMatchOnline(int rank, int score, int kills, int level) = 0;
};

} // namespace match
