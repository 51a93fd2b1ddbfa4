#pragma once

#include "fighter/fighter_screen.h"
#include "match/match_interface.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/scene/template.h"
#include "platform/services/advertising.h"
#include "ui/adverts.h"
#include "ui/client_hud.h"
#include "ui/end_screen.h"
#include "ui/scoreboard.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Bar;
class Button;
class CanvasScaler;
class GameObject;
class Popup;
class Text;
class Transform;
struct Material;
} // namespace engine

namespace ui {

class LeaderboardItem;
class NumberEffect;

/// Greys out `target` and its active descendants: texts take `grayText` (their drop shadow off), images
/// take `gray` and a tinted image turns light grey. Turning it off restores the default material but not
/// an image's colour.
void SetGray(engine::GameObject& target, bool on, engine::Material& gray, engine::Material& grayText);

/// The match screen: the local fighter's meters, the clock and survivor count, pause, the leaderboard,
/// kill feed and floating labels, and the end screens with rewards and adverts. One per match scene, on
/// its screen canvas; fighters and the match manager reach it through `Instance` and never hold its
/// widgets. Every widget field points into the screen's own hierarchy, which lives exactly as long as it.
/// It answers the local fighter and the match manager of its world.
class CommonInterface : public engine::Component, public fighter::FighterScreen, public match::MatchInterface {
public:
    /// The match screen of the running scene; none once its scene is gone.
    static inline CommonInterface* Instance = nullptr;

    engine::Popup* pauseRoot = nullptr;
    engine::GameObject* leaderboardButton = nullptr; ///< opens the platform leaderboard; hidden at start
    engine::GameObject* mask = nullptr;              ///< blocks the screen while a rewarded video is asked for
    int adsPerGame = 3;                              ///< Arena matches per interstitial
    engine::Bar* rollBar = nullptr;
    engine::Bar* energyBar = nullptr;
    engine::Bar* rageBar = nullptr;
    engine::Bar* rageFullBar = nullptr;
    engine::Text* levelLabel = nullptr;
    /// One ammunition icon per level slot, each a child of its slot; the count is the top fighter level.
    std::vector<engine::GameObject*> icons;
    engine::Material* gray = nullptr;
    engine::Material* grayText = nullptr;

    std::optional<std::vector<LeaderboardItem*>> list; ///< the five rows, built once
    engine::GameObject* leaderboardRoot = nullptr;
    engine::Template leaderboardItem;
    engine::Text* playerRank = nullptr;
    engine::Text* playerName = nullptr;
    engine::Text* playerScore = nullptr;
    engine::Text* surviverLabel = nullptr;
    NumberEffect* score = nullptr;
    engine::Text* kills = nullptr;
    engine::Text* time = nullptr;
    engine::GameObject* killInfoRoot = nullptr;
    engine::Template killInfoPrefab;
    engine::Vec4 selfColor{1.0f, 0.85f, 0.2f, 1.0f};
    engine::CanvasScaler* cs = nullptr;
    engine::GameObject* hudRoot = nullptr;
    engine::Template hudPrefab;

    engine::Popup* reviveRoot = nullptr;
    engine::Popup* endRoot = nullptr;
    engine::Text* endScore = nullptr;
    NumberEffect* endReward = nullptr;
    engine::Text* endKills = nullptr;
    engine::Text* endTime = nullptr;
    engine::Text* endSurviver = nullptr;
    engine::Text* endRank = nullptr;
    engine::GameObject* star1 = nullptr;
    engine::GameObject* star2 = nullptr;
    engine::GameObject* star3 = nullptr;
    engine::GameObject* best = nullptr;
    engine::Button* rewardButton = nullptr;

    engine::GameObject* joystick = nullptr;
    engine::GameObject* attackButton = nullptr;
    bool gamepad = false; ///< a gamepad is in use
    int reward = 0;       ///< coins paid by the last match end

    /// Names of the connected joysticks, read by the gamepad watch once a second (default: the engine's input).
    std::function<std::vector<std::string>()> joystickNames;
    /// The network check before a rewarded video; false stops the request (it shows its own message).
    std::function<bool()> networkCheck;

    // ---- Meters of the local fighter ----
    int32_t LevelSlots() const override { return int32_t(icons.size()); }
    void InitLevel(int level, int energy) override;
    void UpdateLevel(int level, int energy) override;
    void InitBullet(int level, int bullet) override;
    void AddBullet(int bullet) override;
    void RemoveBullet(int bullet) override;
    void UpdateRage(float value, bool isRage) override;
    void SetRageFull(bool on) override;
    /// Roll readiness: 0 right after a roll, 1 and above when ready (shown full).
    void UpdateRoll(float value) override;
    bool UsingGamepad() const override { return gamepad; }
    void ShowSword(bool on);
    void ShowCharge(bool on);

    // ---- Match state ----
    void UpdateSurviver() override;
    void UpdateTime() override;
    void ShowClock(int32_t seconds) override;
    void OpenRevive() override;
    void CloseRevive() override;
    void CloseEnd() override;

    // ---- Screen controls ----
    void StartPause();
    void ResumePause();
    void OpenLeaderboard();
    void SetGray(engine::GameObject& target, bool on);

    // ---- Scoreboard and feeds ----
    void InitLeaderboard() override { m_board.InitLeaderboard(); }
    void UpdateLeaderboard(const std::vector<std::shared_ptr<match::PlayerInfo>>& playerList,
                           const match::PlayerInfo& info) override {
        m_board.UpdateLeaderboard(playerList, info);
    }
    void CreateKillInfo(const std::string& name1, const std::string& name2, bool isPlayer) override {
        m_board.CreateKillInfo(name1, name2, isPlayer);
    }
    void CreateJoinInfo(const std::string& name) { m_board.CreateJoinInfo(name); }
    /// A floating label for the fighter at t, owned by the match screen; valid while the screen lives.
    ClientHud* CreateHud(engine::Transform& t, bool isPlayer, const std::string& name, int level) override {
        return m_board.CreateHud(t, isPlayer, name, level);
    }

    // ---- Match end, rewards and adverts ----
    void EndMatch(int score, int time, int kills, int level) override { m_end.EndMatch(score, time, kills, level); }
    void EndMatchSurvival(int surviver, int score, int time, int kills, int level) override {
        m_end.EndMatchSurvival(surviver, score, time, kills, level);
    }
    void EndMatchOnline(int rank, int score, int kills, int level) override {
        m_end.EndMatchOnline(rank, score, kills, level);
    }
    void ShowInterstitial() { m_adverts.ShowInterstitial(); }
    void ShowRewardedVideo1() { m_adverts.ShowRewardedVideo1(); }
    void ShowRewardedVideo2() { m_adverts.ShowRewardedVideo2(); }

    /// The gamepad watch: once a second, forever, swaps the on-screen controls for a connected gamepad.
    engine::Routine CheckForGamepad();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The helpers behind the match interface work on its widgets; a video's reward reaches the end screen.
    friend class Adverts;

    Scoreboard m_board{*this};
    EndScreen m_end{*this};
    Adverts m_adverts{*this};
};

} // namespace ui
