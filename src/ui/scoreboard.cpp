/*
 * Writes match data into the widgets of the HUD and keeps no state besides the reference to it.
 * InitLeaderboard has to run before UpdateLeaderboard, which dereferences the row list it creates.
 * Feed messages are borrowed from the "UI" pool and go back after a delay, while fighter labels
 * are instantiated one by one and returned to the caller.
 */
#include "ui/scoreboard.h"

#include "match/player_info.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/scene/object_pool.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/client_hud.h"
#include "ui/common_interface.h"
#include "ui/kill_info_item.h"
#include "ui/leaderboard_item.h"
#include "ui/number_effect.h"

namespace ui {
namespace {

// The container on the match screen is 250 high, enough for five rows of 48.
constexpr int kRows = 5;
constexpr float kFeedSeconds = 2.5f;

void Paint(LeaderboardItem& row, engine::Vec4 colour) {
    row.rank->color = colour;
    row.name->color = colour;
    row.score->color = colour;
}

} // namespace

void Scoreboard::InitLeaderboard() {
    // The list doubles as the sign that the rows exist, so a second call creates no duplicates.
    if (hud.list) {
        return;
    }
    hud.list.emplace();
    for (int i = 1; i <= kRows; ++i) {
        engine::GameObject& go = engine::Instantiate(hud.leaderboardItem, engine::Vec3(0.0f), engine::kIdentity);
        auto* row = go.GetComponent<LeaderboardItem>();
        row->rank->text = std::to_string(i) + ".";
        row->name->text.clear();
        row->score->text = "--";
        go.transform().SetParent(&hud.leaderboardRoot->transform(), false);
        go.transform().SetLocalScale(engine::Vec3(1.0f));
        // Rows stack down from the top of the board, one row height apart.
        if (auto* rect = go.GetComponent<engine::RectTransform>()) {
            rect->anchorMin = rect->anchorMax = engine::Vec2(0.5f, 1.0f);
            rect->pivot = engine::Vec2(0.5f, 1.0f);
            // The index starts at 1, so with a height of 48 the first row sits at 0 and the third
            // at -96.
            rect->anchoredPosition = engine::Vec2(0.0f, -float(i - 1) * rect->sizeDelta.y);
        }
        hud.list->push_back(row);
    }
    hud.playerRank->text.clear();
    hud.playerName->text.clear();
    hud.playerScore->text.clear();
}

// Row i shows playerList[i] under a fixed rank number, so the list must already be in rank order
// and hold no null entries.
void Scoreboard::UpdateLeaderboard(const std::vector<std::shared_ptr<match::PlayerInfo>>& playerList,
                                   const match::PlayerInfo& info) {
    // With fewer players than rows, the remaining rows keep what they showed before.
    const size_t shown = std::min(hud.list->size(), playerList.size());
    for (size_t i = 0; i < shown; ++i) {
        const match::PlayerInfo& p = *playerList[i];
        LeaderboardItem& r = *(*hud.list)[i];
        r.name->text = p.name;
        r.score->text = std::to_string(p.score);
        if (p.isPlayer && !p.isBot) {
            Paint(r, hud.selfColor);
            // The count starts from the number on screen, so a refresh in the middle of a count
            // continues without a jump.
            hud.score->Excute(float(p.score));
            hud.kills->text = std::to_string(info.kills);
        } else {
            // Players change rows between refreshes, so a row that had the local player's colour
            // must be set back to white.
            Paint(r, engine::Vec4(1.0f));
        }
    }
    // Rank 6 fills the extra line under five rows; rank 5 clears it, since the list has room for
    // that player.
    if (info.rank > int(hud.list->size())) {
        hud.playerRank->text = std::to_string(info.rank) + ".";
        hud.playerName->text = info.name;
        hud.playerScore->text = std::to_string(info.score);
    } else {
        hud.playerRank->text.clear();
        hud.playerName->text.clear();
        hud.playerScore->text.clear();
    }
}

// Needs the "UI" pool to exist. Init runs on every spawn because a pooled message may still carry
// its former content, and the delayed Despawn leaves it on screen for kFeedSeconds.
void Scoreboard::CreateKillInfo(const std::string& name1, const std::string& name2, bool isPlayer) {
    engine::ObjectPool* pool = engine::ObjectPool::Find("UI");
    engine::Transform& t = pool->Spawn(hud.killInfoPrefab, engine::Vec3(0.0f), engine::kIdentity);
    t.gameObject().GetComponent<KillInfoItem>()->Init(hud.killInfoRoot->transform(), name1, name2, isPlayer);
    pool->Despawn(t, kFeedSeconds);
}

// Uses the same template and delay as a kill message; only the Init call differs.
void Scoreboard::CreateJoinInfo(const std::string& name) {
    engine::ObjectPool* pool = engine::ObjectPool::Find("UI");
    engine::Transform& t = pool->Spawn(hud.killInfoPrefab, engine::Vec3(0.0f), engine::kIdentity);
    t.gameObject().GetComponent<KillInfoItem>()->InitJoin(hud.killInfoRoot->transform(), name);
    pool->Despawn(t, kFeedSeconds);
}

ClientHud* Scoreboard::CreateHud(engine::Transform& t, bool isPlayer, const std::string& name, int level) {
    (void)isPlayer;
    engine::GameObject& go = engine::Instantiate(hud.hudPrefab, engine::Vec3(0.0f), engine::kIdentity);
    auto* label = go.GetComponent<ClientHud>();
    label->Init(t, false, 1.8f, name, level);
    return label;
}

} // namespace ui
