// The scoreboard, the kill feed and the floating labels of the match screen.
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

constexpr int kRows = 5;
constexpr float kFeedSeconds = 2.5f;

// Tints all three texts of a row together, so a row is either wholly highlighted or wholly plain.
void Paint(LeaderboardItem& row, engine::Vec4 colour) {
    row.rank->color = colour;
    row.name->color = colour;
    row.score->color = colour;
}

} // namespace

void CommonInterface::InitLeaderboard() {
    // The optional doubles as the built flag: a second call leaves the five rows and their current
    // texts untouched.
    if (list) {
        return;
    }
    list.emplace();
    for (int i = 1; i <= kRows; ++i) {
        engine::GameObject& go = engine::Instantiate(leaderboardItem, engine::Vec3(0.0f), engine::kIdentity);
        auto* row = go.GetComponent<LeaderboardItem>();
        // Counting starts at 1, so the first row reads "1."; name and score hold placeholders
        // until UpdateLeaderboard fills them.
        row->rank->text = std::to_string(i) + ".";
        row->name->text.clear();
        row->score->text = "--";
        go.transform().SetParent(&leaderboardRoot->transform(), false);
        go.transform().localScale = engine::Vec3(1.0f);
        // Rows stack down from the top of the board, one row height apart.
        if (auto* rect = go.GetComponent<engine::RectTransform>()) {
            rect->anchorMin = rect->anchorMax = engine::Vec2(0.5f, 1.0f);
            rect->pivot = engine::Vec2(0.5f, 1.0f);
            // With a row height of 40, row 1 sits at 0, row 2 at -40 and row 3 at -80, measured
            // from the top centre of the board.
            rect->anchoredPosition = engine::Vec2(0.0f, -float(i - 1) * rect->sizeDelta.y);
        }
        list->push_back(row);
    }
    playerRank->text.clear();
    playerName->text.clear();
    playerScore->text.clear();
}

void CommonInterface::UpdateLeaderboard(const std::vector<std::shared_ptr<match::PlayerInfo>>& playerList,
                                        const match::PlayerInfo& info) {
    // InitLeaderboard must have run first, because the list is dereferenced unchecked. The smaller
    // count bounds the loop: with three players only three rows are written, and the other two
    // keep their text.
    const size_t shown = std::min(list->size(), playerList.size());
    for (size_t i = 0; i < shown; ++i) {
        const match::PlayerInfo& p = *playerList[i];
        LeaderboardItem& r = *(*list)[i];
        r.name->text = p.name;
        r.score->text = std::to_string(p.score);
        if (p.isPlayer && !p.isBot) {
            Paint(r, selfColor);
            score->Excute(float(p.score));
            kills->text = std::to_string(info.kills);
        } else {
            // Rows stay in place while players move between them, so a row that was highlighted on
            // an earlier call has to be painted white again.
            Paint(r, engine::Vec4(1.0f));
        }
    }
    // The separate line for the local player appears only below the board: with five rows, rank 7
    // shows "7." with name and score, while rank 5 clears the line.
    if (info.rank > int(list->size())) {
        playerRank->text = std::to_string(info.rank) + ".";
        playerName->text = info.name;
        playerScore->text = std::to_string(info.score);
    } else {
        playerRank->text.clear();
        playerName->text.clear();
        playerScore->text.clear();
    }
}

void CommonInterface::CreateKillInfo(const std::string& name1, const std::string& name2, bool isPlayer) {
    engine::ObjectPool* pool = engine::ObjectPool::Find("UI");
    // The spawn position is provisional; Init moves the message under the feed root and resets its
    // local position and scale.
    engine::Transform& t = pool->Spawn(killInfoPrefab, engine::Vec3(0.0f), engine::kIdentity);
    t.gameObject().GetComponent<KillInfoItem>()->Init(killInfoRoot->transform(), name1, name2, isPlayer);
    // The message goes back to the pool after the delay, so nothing may keep a pointer to it
    // beyond that.
    pool->Despawn(t, kFeedSeconds);
}

void CommonInterface::CreateJoinInfo(const std::string& name) {
    engine::ObjectPool* pool = engine::ObjectPool::Find("UI");
    engine::Transform& t = pool->Spawn(killInfoPrefab, engine::Vec3(0.0f), engine::kIdentity);
    t.gameObject().GetComponent<KillInfoItem>()->InitJoin(killInfoRoot->transform(), name);
    pool->Despawn(t, kFeedSeconds);
}

ClientHud* CommonInterface::CreateHud(engine::Transform& t, bool isPlayer, const std::string& name, int level) {
    (void)isPlayer;
    engine::GameObject& go = engine::Instantiate(hudPrefab, engine::Vec3(0.0f), engine::kIdentity);
    auto* hud = go.GetComponent<ClientHud>();
    hud->Init(t, false, 1.8f, name, level);
    return hud;
}

} // namespace ui
