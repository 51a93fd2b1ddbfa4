// The small templates the match screen instantiates at run time: leaderboard rows, kill-feed messages and
// floating labels, and the registration of every match screen template.
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/client_hud.h"
#include "ui/kill_info_item.h"
#include "ui/leaderboard_item.h"
#include "ui/match_screen.h"
#include "ui/ui_builder.h"

namespace ui {
namespace {

using namespace build;
using engine::GameObject;
using engine::Vec2;

// Leaves the anchors and pivot alone, since InitLeaderboard sets them when it stacks the rows.
GameObject& BuildLeaderboardItem(engine::World& w) {
    GameObject& row = w.CreateObject("Leaderboard Item");
    auto& rt = row.AddComponent<engine::RectTransform>();
    // The height is also the spacing of the list, because InitLeaderboard multiplies sizeDelta.y
    // by the row index. The width is that of the "Rows" container on the match screen.
    rt.sizeDelta = Vec2(420, 48);
    auto& item = row.AddComponent<LeaderboardItem>();
    // The texts start white and empty. Scoreboard fills them and recolours all three together, so
    // a new column would have to be added to its Paint as well.
    item.rank = &TextNode(w, row.transform(), "Rank", {.position = {-170, 0}, .size = {70, 48}}, "", 32);
    item.name = &TextNode(w, row.transform(), "Name", {.position = {-10, 0}, .size = {240, 48}}, "", 32);
    item.score = &TextNode(w, row.transform(), "Score", {.position = {160, 0}, .size = {100, 48}}, "", 32);
    return row;
}

// Has the size of the "Kill Feed" node, under which Scoreboard's messages are placed. Instances
// come from the "UI" pool and are used again, so whatever differs between messages has to be set
// on each use and not here.
GameObject& BuildKillInfo(engine::World& w) {
    GameObject& msg = w.CreateObject("Kill Info");
    auto& rt = msg.AddComponent<engine::RectTransform>();
    rt.sizeDelta = Vec2(640, 56);
    Paint(msg, kPanel, "rounded");
    auto& item = msg.AddComponent<KillInfoItem>();
    // Both marks are built active on the same spot, gold for self and white for enemy. While both
    // are active the later one covers the other.
    item.self = &Node(w, msg.transform(), "Self", {.position = {-290, 0}, .size = {44, 44}});
    Paint(*item.self, kGold, "circle");
    item.enemy = &Node(w, msg.transform(), "Enemy", {.position = {-290, 0}, .size = {44, 44}});
    Paint(*item.enemy, kWhite, "circle");
    // Runs from -250 to 310, which leaves 18 units between the text and the right edge of the mark
    // at -268.
    item.info = &TextNode(w, msg.transform(), "Info", {.position = {30, 0}, .size = {560, 56}}, "", 30);
    return msg;
}

// The level line covers 2 to 38 and the name line -34 to 2, so they touch without overlapping
// inside the height of 80.
GameObject& BuildClientHud(engine::World& w) {
    GameObject& label = w.CreateObject("Client Hud");
    auto& rt = label.AddComponent<engine::RectTransform>();
    rt.sizeDelta = Vec2(260, 80);
    // Both lines must exist before ClientHud wakes, since it hides them then.
    engine::Text& level =
        TextNode(w, label.transform(), "Level", {.position = {0, 20}, .size = {260, 36}}, "", 26, kGold);
    engine::Text& name = TextNode(w, label.transform(), "Name", {.position = {0, -16}, .size = {260, 36}}, "", 28);
    auto& hud = label.AddComponent<ClientHud>();
    hud.levelLabel = &level;
    hud.nameLabel = &name;
    hud.offset = 40.0f;
    return label;
}

} // namespace

// The first three names are the ones BuildMatchScreen loads, so they must match its strings
// exactly and be registered before a match screen is built.
void RegisterMatchScreenTemplates() {
    engine::Resources::Register("Leaderboard Item", BuildLeaderboardItem);
    engine::Resources::Register("Kill Info", BuildKillInfo);
    engine::Resources::Register("Client Hud", BuildClientHud);
    // A builder receives only the world, so each mode gets its own name and a small lambda that
    // fixes the mode.
    engine::Resources::Register("Match Screen Arena",
                                [](engine::World& w) -> GameObject& { return BuildMatchScreen(w, MatchMode::Arena); });
    engine::Resources::Register("Match Screen Survival", [](engine::World& w) -> GameObject& {
        return BuildMatchScreen(w, MatchMode::Survival);
    });
    engine::Resources::Register("Match Screen Online",
                                [](engine::World& w) -> GameObject& { return BuildMatchScreen(w, MatchMode::Online); });
}

} // namespace ui
