#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
}
namespace match {
class PlayerInfo;
}

namespace ui {

class ClientHud;
class CommonInterface;

/// The match interface's scoreboard and feeds: the five-row leaderboard with the local player's own line,
/// the kill feed and join messages, and the floating labels over the fighters. Works on the match
/// interface's widgets.
class Scoreboard {
public:
    explicit Scoreboard(CommonInterface& screen) : hud(screen) {}

    void InitLeaderboard();
    void UpdateLeaderboard(const std::vector<std::shared_ptr<match::PlayerInfo>>& playerList,
                           const match::PlayerInfo& info);
    void CreateKillInfo(const std::string& name1, const std::string& name2, bool isPlayer);
    void CreateJoinInfo(const std::string& name);
    ClientHud* CreateHud(engine::Transform& t, bool isPlayer, const std::string& name, int level);

private:
    CommonInterface& hud;
};

} // namespace ui
