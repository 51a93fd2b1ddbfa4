/*
 * Builds the whole match screen in one pass, from the canvas root through the HUD widgets, touch
 * controls and popups to the touch mask, keeping a reference to each widget that the HUD needs.
 * The mode decides which widgets are shown, not which exist, so the wiring at the end is the same
 * for every mode. Creation order doubles as drawing order: what is made later lies on top. Button
 * callbacks look up CommonInterface or GameManager when pressed, so they hold no pointer taken
 * while the screen was still being built.
 */
#include "ui/match_screen.h"

#include "match/game_manager.h"
#include "platform/core/world.h"
#include "platform/input/touch_button.h"
#include "platform/input/touch_stick.h"
#include "platform/net/network.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/text/localization.h"
#include "platform/ui/bar.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"
#include "ui/feed_stack.h"
#include "ui/number_effect.h"
#include "ui/ui_builder.h"

namespace ui {
namespace {

using namespace build;
using engine::GameObject;
using engine::Vec2;
using engine::Vec4;

// The value lines of an end screen, stacked in the order they are made; a line the mode does not use is
// built hidden so that every field of the HUD has its widget.
struct EndLines {
    engine::World& w;
    engine::Transform& panel;
    // Centre of the next used line, measured from the top edge of the panel; more negative is
    // lower.
    float y = -270.0f;

    // The caption fills the left half of the 680-wide line and the value the right half. The value
    // text is returned, empty, for the HUD to hold.
    engine::Text& Add(const char* name, const char* term, bool used) {
        GameObject& line = Node(w, panel, name, {.anchor = {0.5f, 1.0f}, .position = {0, y}, .size = {680, 60}});
        TextNode(w, line.transform(), "Caption", {.position = {-170, 0}, .size = {340, 60}},
                 engine::Localization::Get(term), 40);
        engine::Text& value =
            TextNode(w, line.transform(), "Value", {.position = {170, 0}, .size = {340, 60}}, "", 44, kGold);
        line.SetActive(used);
        // A hidden line takes no height, so the next one is built at the same y. In Arena the rank
        // and place lines are hidden, which puts score at -270, time at -335 and kills at -400.
        if (used) {
            y -= 65.0f;
        }
        return value;
    }
};

// Lets the popup buttons share one null check: the manager is looked up at the moment of the
// press, and without one the press does nothing.
void CallManager(void (match::GameManager::*op)()) {
    if (match::GameManager* gm = match::GameManager::Instance) {
        (gm->*op)();
    }
}

} // namespace

GameObject& BuildMatchScreen(engine::World& w, MatchMode mode) {
    GameObject& root = w.CreateObject("Match Screen");
    auto& rootRect = root.AddComponent<engine::RectTransform>();
    // Anchors at opposite corners stretch the root over its whole area, so the corner and edge
    // anchors used below refer to the screen.
    rootRect.anchorMin = Vec2(0.0f);
    rootRect.anchorMax = Vec2(1.0f);
    // The arrow keys steer the fighter here; only the popups take the keyboard focus.
    root.AddComponent<engine::Canvas>().navigable = false;
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    // All positions and sizes below are in units of this reference size, so changing it rescales
    // the entire layout.
    scaler.referenceResolution = Vec2(1920, 1080);
    engine::Transform& top = root.transform();

    // The HUD component goes on last so that its Awake finds every widget in place.
    GameObject& pool = w.CreateObject("UI Pool", &top);
    // Scoreboard finds this pool by the name "UI" when it spawns feed messages, so the two strings
    // must stay equal.
    pool.AddComponent<engine::ObjectPool>("UI");

    // Floating labels sit under everything else; their positions are relative to the screen centre.
    GameObject& hudRoot = Fill(w, top, "Hud Root");

    // Top left: level badge, energy and rage bars, ammunition slots.
    GameObject& status =
        Node(w, top, "Status", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {30, -30}, .size = {620, 200}});
    GameObject& badge =
        Node(w, status.transform(), "Level Badge", {.anchor = {0, 1}, .pivot = {0, 1}, .size = {120, 120}});
    Paint(badge, kPanel, "circle");
    engine::Text& levelLabel = Label(Fill(w, badge.transform(), "Level"), "1", 64, kGold);
    engine::Bar& energyBar =
        MakeBar(w, status.transform(), "Energy Bar",
                {.anchor = {0, 1}, .pivot = {0, 1}, .position = {140, -14}, .size = {460, 34}}, kEnergy);
    engine::Bar& rageBar =
        MakeBar(w, status.transform(), "Rage Bar",
                {.anchor = {0, 1}, .pivot = {0, 1}, .position = {140, -62}, .size = {460, 24}}, kRage);
    // Same rect as the rage bar, so that swapping the two changes the colour in place and nothing
    // moves.
    engine::Bar& rageFullBar =
        MakeBar(w, status.transform(), "Rage Full Bar",
                {.anchor = {0, 1}, .pivot = {0, 1}, .position = {140, -62}, .size = {460, 24}}, kRageFull);
    rageFullBar.gameObject().SetActive(false); // the fighter swaps the two rage bars when it rages
    std::vector<GameObject*> icons;
    // Slots are 76 wide and 86 apart, leaving gaps of 10. With five levels the last one runs from
    // 344 to 420, well inside the 620-wide panel. The icons are collected from left to right, so
    // index i belongs to slot i.
    for (int i = 0; i < kMaxLevel; ++i) {
        GameObject& slot =
            Node(w, status.transform(), "Slot",
                 {.anchor = {0, 1}, .pivot = {0, 1}, .position = {float(i) * 86.0f, -136}, .size = {76, 60}});
        Paint(slot, kSlot, "rounded");
        GameObject& icon = Fill(w, slot.transform(), "Icon");
        Paint(icon, kGold, "axe");
        icons.push_back(&icon);
    }

    // Top centre: clock, survivors, own score and kills.
    engine::Text& clock =
        TextNode(w, top, "Time", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -24}, .size = {300, 80}},
                 "00:00", 64);
    engine::Text& survivors =
        TextNode(w, top, "Survivors",
                 {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -104}, .size = {500, 56}}, "", 40, kGold);
    // Shares its strip of the screen with the score and kills captions, which is possible because
    // those are shown only in the other modes.
    survivors.gameObject().SetActive(mode == MatchMode::Survival);
    GameObject& scoreNode =
        Node(w, top, "Score", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {-120, -164}, .size = {220, 56}});
    // The counter and the text it writes sit on the same object, so hiding scoreNode hides both,
    // along with the caption below it.
    auto& score = scoreNode.AddComponent<NumberEffect>();
    score.value = &Label(scoreNode, "0", 44, kGold);
    engine::Text& kills =
        TextNode(w, top, "Kills", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {120, -164}, .size = {160, 56}},
                 "0", 44);
    // Each number says what it counts, just above it; children, so they come and go with their numbers.
    const Rect above{.anchor = {0.5f, 1}, .pivot = {0.5f, 0}, .position = {0, 0}, .size = {220, 32}};
    // The anchor is the top edge of the number and the pivot the bottom edge of the caption, so at
    // position 0 the caption stands directly on the number whatever the number's height.
    TextNode(w, scoreNode.transform(), "Score Label", above, engine::Localization::Get("Battle_Score"), 26, kGold);
    TextNode(w, kills.transform(), "Kills Label", above, engine::Localization::Get("Battle_Kills"), 26);
    // Only the leaderboard refresh moves these, and Survival has no leaderboard.
    scoreNode.SetActive(mode != MatchMode::Survival);
    kills.gameObject().SetActive(mode != MatchMode::Survival);

    // Top right: the leaderboard and the own row under it, then pause and the records button.
    GameObject& board =
        Node(w, top, "Leaderboard", {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-30, -130}, .size = {440, 320}});
    Paint(board, kPanel, "rounded");
    board.SetActive(mode != MatchMode::Survival); // Survival ranks nobody but counts who is left
    // Scoreboard adds its rows here. Five rows of 48 take 240 of the 250 units, and the container
    // ends 4 units above the own row, so a sixth row or a taller one would run into it.
    GameObject& rows = Node(w, board.transform(), "Rows",
                            {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -10}, .size = {420, 250}});
    GameObject& own = Node(w, board.transform(), "Own Row",
                           {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 8}, .size = {420, 48}});
    // The three columns repeat the positions and widths of the "Leaderboard Item" template, so the
    // own row lines up with the list above. Change both together.
    engine::Text& ownRank =
        TextNode(w, own.transform(), "Rank", {.position = {-170, 0}, .size = {70, 48}}, "", 32, kGold);
    engine::Text& ownName =
        TextNode(w, own.transform(), "Name", {.position = {-10, 0}, .size = {240, 48}}, "", 32, kGold);
    engine::Text& ownScore =
        TextNode(w, own.transform(), "Score", {.position = {160, 0}, .size = {100, 48}}, "", 32, kGold);

    // Kill feed: left, under the status panel.
    GameObject& feed =
        Node(w, top, "Kill Feed", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {30, -260}, .size = {640, 56}});
    feed.AddComponent<FeedStack>();

    // Bottom: the on-screen stick on the left, attack and roll on the right. Their touch areas are the
    // drawn rects.
    const Rect stickRect{.anchor = {0, 0}, .position = {260, 240}, .size = {320, 320}};
    // One Rect feeds both the drawing and the touch area. The touch rect takes no pivot, so giving
    // stickRect another pivot would move the picture without moving the area that reacts; the same
    // holds for the two buttons below.
    GameObject& stick = Node(w, top, "Joystick", stickRect);
    Paint(stick, kShade, "circle");
    Paint(Node(w, stick.transform(), "Knob", {.size = {140, 140}}), Vec4(1, 1, 1, 0.8f), "circle");
    stick.AddComponent<engine::TouchStick>().rect = {stickRect.anchor, stickRect.position, stickRect.size};
    const Rect attackRect{.anchor = {1, 0}, .position = {-220, 220}, .size = {240, 240}};
    GameObject& attack = Node(w, top, "Attack Button", attackRect);
    Paint(attack, Vec4(0.95f, 0.3f, 0.25f, 0.9f), "circle");
    attack.AddComponent<engine::TouchButton>().rect = {attackRect.anchor, attackRect.position, attackRect.size};
    const Rect rollRect{.anchor = {1, 0}, .position = {-450, 120}, .size = {150, 150}};
    GameObject& roll = Node(w, top, "Roll Button", rollRect);
    Paint(roll, Vec4(0.3f, 0.75f, 0.35f, 0.9f), "circle");
    auto& rollTouch = roll.AddComponent<engine::TouchButton>();
    // Only the roll button gets a name here; the attack button keeps the default of TouchButton.
    rollTouch.buttonName = "Fire2";
    rollTouch.rect = {rollRect.anchor, rollRect.position, rollRect.size};
    // As wide as the roll button and centred under it: the button ends at 45 and the bar begins at
    // 37.
    engine::Bar& rollBar =
        MakeBar(w, top, "Roll Bar", {.anchor = {1, 0}, .position = {-450, 28}, .size = {150, 18}}, kRoll);

    // A null term means no caption, so the font size of 0 is not used and the sign is drawn from
    // child nodes instead. The callback reads Instance only when pressed, because the HUD
    // component does not exist yet at this point.
    GameObject& pauseButtonNode =
        MakeButton(w, top, "Pause Button",
                   {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-30, -30}, .size = {90, 90}}, kPanel, nullptr, 0,
                   [] { CommonInterface::Instance->StartPause(); })
            .gameObject();
    // Each bar is 14 wide, so centres at -12 and 12 leave a gap of 10 between them.
    for (float x : {-12.0f, 12.0f}) { // the two bars of a pause sign
        Paint(Node(w, pauseButtonNode.transform(), "Icon", {.position = {x, 0}, .size = {14, 46}}), kWhite);
    }
    // Placed 20 units left of the pause button, whose left edge is at -120, and on the same
    // height.
    GameObject& leaderboardButton =
        MakeButton(w, top, "Records Button",
                   {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-140, -30}, .size = {90, 90}}, kPanel, nullptr, 0,
                   [] { CommonInterface::Instance->OpenLeaderboard(); })
            .gameObject();
    Paint(Node(w, leaderboardButton.transform(), "Icon", {.size = {50, 50}}), kGold, "star");

    // Popups, above the HUD.
    engine::Popup& pause = MakePopup(w, top, "Pause", {720, 480}, "Battle_Pause");
    // MakePopup makes the panel as the first child of the shade, and the popup component sits on
    // the shade. Buttons must go under the panel to be placed relative to it.
    engine::Transform& pausePanel = *pause.transform().GetChild(0);
    MakeButton(w, pausePanel, "Resume", {.position = {0, 0}, .size = {420, 110}}, kButton, "Battle_Resume", 48,
               [] { CommonInterface::Instance->ResumePause(); });
    MakeButton(w, pausePanel, "Quit", {.position = {0, -140}, .size = {420, 110}}, kSlot, "Battle_Quit", 48, [] {
        // Online, quitting is leaving the match: the room must not keep a fighter that nobody plays.
        if (engine::Network::inRoom()) {
            engine::Network::LeaveRoom();
        }
        // Set before the scene changes, so that the menu starts at normal speed whatever the scale
        // was during the match.
        engine::Time::SetTimeScale(1.0f);
        engine::SceneManager::LoadScene("Menu");
    });

    engine::Popup& revive = MakePopup(w, top, "Revive", {760, 520}, "Battle_Revive");
    engine::Transform& revivePanel = *revive.transform().GetChild(0);
    TextNode(w, revivePanel, "Hint", {.position = {0, 60}, .size = {640, 80}},
             engine::Localization::Get("Battle_Revive_Hint"), 36);
    MakeButton(w, revivePanel, "Watch", {.position = {0, -60}, .size = {460, 110}}, kVideoButton, "Battle_Revive_Video",
               44, [] { CommonInterface::Instance->ShowRewardedVideo1(); });
    // Declining goes straight to the game manager, while accepting goes through the HUD, which
    // shows the video.
    MakeButton(w, revivePanel, "No Thanks", {.position = {0, -190}, .size = {320, 80}}, kSlot, "Battle_NoThanks", 36,
               [] { CallManager(&match::GameManager::NoRevive); });

    engine::Popup& end = MakePopup(w, top, "End", {1000, 860}, "Battle_End");
    engine::Transform& endPanel = *end.transform().GetChild(0);
    GameObject* stars[3];
    // The x positions come out as -150, 0 and 150, which leaves 20 units between stars 130 wide.
    // The array runs from left to right, the order in which the HUD fields take them.
    for (int i = 0; i < 3; ++i) {
        const float x = float(i - 1) * 150.0f;
        const float y = i == 1 ? -150.0f : -175.0f; // the middle star sits higher
        stars[i] = &Node(w, endPanel, "Star", {.anchor = {0.5f, 1}, .position = {x, y}, .size = {130, 130}});
        Paint(*stars[i], kGold, "star");
    }
    GameObject& bestMark = Node(w, endPanel, "Best", {.anchor = {0.5f, 1}, .position = {330, -160}, .size = {180, 70}});
    Paint(bestMark, kRageFull, "rounded");
    Label(Fill(w, bestMark.transform(), "Label"), engine::Localization::Get("Battle_NewRecord"), 32);
    // The order of the Add calls is the order on screen, since each used line moves y down. Each
    // mode uses exactly three lines, the last centred at -400 and ending at -430; the reward
    // begins at -450, so a fourth used line would overlap it.
    EndLines lines{w, endPanel};
    engine::Text& endRank = lines.Add("End Rank", "Battle_Rank", mode == MatchMode::Online);
    engine::Text& endSurviver = lines.Add("End Place", "Battle_Place", mode == MatchMode::Survival);
    engine::Text& endScore = lines.Add("End Score", "Battle_Score", mode != MatchMode::Survival);
    engine::Text& endTime = lines.Add("End Time", "Battle_Time", mode != MatchMode::Online);
    engine::Text& endKills = lines.Add("End Kills", "Battle_Kills", true);
    GameObject& rewardNode =
        Node(w, endPanel, "End Reward", {.anchor = {0.5f, 1}, .position = {0, -490}, .size = {400, 80}});
    Paint(Node(w, rewardNode.transform(), "Coin", {.position = {-150, 0}, .size = {64, 64}}), kGold, "circle");
    // Counts like the HUD score: the text is on the same node, and it reads "0" until a count is
    // started.
    auto& endReward = rewardNode.AddComponent<NumberEffect>();
    endReward.value = &Label(rewardNode, "0", 60, kGold);
    // The button itself is kept, unlike Retry and Home below, because the HUD has a field for it.
    engine::Button& rewardButton =
        MakeButton(w, endPanel, "Triple Reward", {.anchor = {0.5f, 1}, .position = {0, -610}, .size = {520, 110}},
                   kVideoButton, "Battle_TripleReward", 42, [] { CommonInterface::Instance->ShowRewardedVideo2(); });
    // Retry and Home are 260 wide and centred at -140 and 140, leaving 20 units between them.
    MakeButton(w, endPanel, "Retry", {.anchor = {0.5f, 1}, .position = {-140, -750}, .size = {260, 100}}, kButton,
               "Battle_Retry", 42, [] { CallManager(&match::GameManager::Restart); });
    MakeButton(w, endPanel, "Home", {.anchor = {0.5f, 1}, .position = {140, -750}, .size = {260, 100}}, kSlot,
               "Battle_Home", 42, [] { engine::SceneManager::LoadScene("Menu"); });

    // The mask blocks every touch while a rewarded video is being asked for.
    GameObject& mask = Fill(w, top, "Mask");
    Paint(mask, kShade, "rect").raycastTarget = true;

    auto& hud = root.AddComponent<CommonInterface>();
    hud.pauseRoot = &pause;
    hud.leaderboardButton = &leaderboardButton;
    hud.mask = &mask;
    hud.rollBar = &rollBar;
    hud.energyBar = &energyBar;
    hud.rageBar = &rageBar;
    hud.rageFullBar = &rageFullBar;
    hud.levelLabel = &levelLabel;
    hud.icons = icons;
    // The inner container, not the board: Scoreboard parents its rows to this object and measures
    // them from its top edge.
    hud.leaderboardRoot = &rows;
    // The results of the three Load calls in this block are dereferenced at once, so "Leaderboard
    // Item", "Kill Info" and "Client Hud" must be registered before a match screen is built.
    hud.leaderboardItem = *engine::Resources::Load("Leaderboard Item");
    hud.playerRank = &ownRank;
    hud.playerName = &ownName;
    hud.playerScore = &ownScore;
    hud.surviverLabel = &survivors;
    hud.score = &score;
    hud.kills = &kills;
    hud.time = &clock;
    hud.killInfoRoot = &feed;
    hud.killInfoPrefab = *engine::Resources::Load("Kill Info");
    hud.cs = &scaler;
    hud.hudRoot = &hudRoot;
    hud.hudPrefab = *engine::Resources::Load("Client Hud");
    hud.reviveRoot = &revive;
    hud.endRoot = &end;
    hud.endScore = &endScore;
    hud.endReward = &endReward;
    hud.endKills = &endKills;
    hud.endTime = &endTime;
    hud.endSurviver = &endSurviver;
    hud.endRank = &endRank;
    hud.star1 = stars[0];
    hud.star2 = stars[1];
    hud.star3 = stars[2];
    hud.best = &bestMark;
    hud.rewardButton = &rewardButton;
    hud.joystick = &stick;
    hud.attackButton = &attack;
    return root;
}

} // namespace ui
