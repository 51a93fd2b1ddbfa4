#pragma once

#include "frontend/model_data.h"
#include "frontend/skills.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/scene/template.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Camera;
class CanvasScaler;
class GameObject;
class InputField;
class Popup;
class Text;
class Transform;
struct Material;
} // namespace engine

namespace ui {
class NumberEffect;
}

namespace frontend {

class HeroSelector;
class ModelHud;
class TutorialManager;

/// One row of the skills screen.
struct SkillItem {
    engine::Text* level = nullptr;
    engine::Text* desc = nullptr;
    engine::GameObject* row = nullptr; ///< greyed while the skill has level 0
};

/// The menu scene: the chosen hero on its stage, the coins and records, the nickname, the skills and the
/// way into a match. One per menu scene, reachable through `Instance`; every widget field points into the
/// menu's own hierarchy.
class MainMenu : public engine::Component {
public:
    static inline MainMenu* Instance = nullptr;

    engine::CanvasScaler* cs = nullptr;
    engine::Transform* t1 = nullptr; ///< camera viewpoint of the menu
    engine::Transform* t2 = nullptr; ///< camera viewpoint of the shop
    engine::Transform* characterRoot = nullptr;
    engine::Template hudPrefab;           ///< a hero card
    engine::Transform* hudRoot = nullptr; ///< parent of the cards
    HeroSelector* selector = nullptr;     ///< on `selectorRoot`, the parent of the shop's models
    engine::Transform* selectorRoot = nullptr;
    std::string anim = "menu";
    std::string animFemale = "menu_female";
    engine::Popup* loadingPopup = nullptr;
    engine::Popup* menuPopup = nullptr;
    engine::Popup* shopPopup = nullptr;
    engine::Popup* newSkillPopup = nullptr;
    engine::Popup* guidePopup = nullptr;
    engine::Popup* modePopup = nullptr;
    TutorialManager* tutorial = nullptr;
    engine::GameObject* leaderboardButton = nullptr;
    engine::GameObject* activeMessage = nullptr;
    engine::Text* messageLabel = nullptr;
    ui::NumberEffect* money = nullptr;
    engine::Text* scoreLabel = nullptr;
    engine::Text* killsLabel = nullptr;
    engine::Text* timeLabel = nullptr;
    engine::Text* surviverLabel = nullptr;
    engine::Text* pvpLabel = nullptr;
    float duration = 1.0f;        ///< seconds of the shop fade
    engine::Vec4 fadeColor{1.0f}; ///< colour of the shop fade and of scene changes
    std::vector<ModelData> data;  ///< the hero roster
    engine::InputField* nicknameInput = nullptr;
    engine::Text* nicknamePlaceholder = nullptr;
    engine::Popup* inputError = nullptr;
    engine::Popup* ratePopup = nullptr; ///< shows the local rating prompt while it is forced
    engine::AudioSource* buyAudio = nullptr;
    std::string shareUrl = "https://arena-brawl.example/play"; ///< the link a share sends
    engine::Material* gray = nullptr;
    engine::Material* grayText = nullptr;
    std::array<SkillItem, kSkillCount> skills{};
    engine::GameObject* skillActiveMessage = nullptr;
    engine::Text* skillMessageLabel = nullptr;
    std::array<engine::GameObject*, kSkillCount> newSkillIcons{};
    engine::Text* newSkillName = nullptr;
    engine::Text* newSkillLevel = nullptr;
    engine::Text* newSkillDesc = nullptr;

    engine::Camera* cam = nullptr;
    engine::Ref<engine::GameObject> avatar;
    std::vector<ModelHud*> hudList; ///< the cards, in roster order
    ModelHud* lastSelected = nullptr;
    bool selectorInitialized = false;
    bool slide = true;

    // ---- Menu ----
    void Menu();
    /// The shop: clears the badge of heroes won in matches; behind a fade, builds the heroes and their cards
    /// the first time.
    void Shop();
    /// Every card re-colours its price for the balance.
    void UpdatePrice();
    /// The selector has centred a hero: it runs on the spot, the others stand.
    void OnSelect();
    /// The shown controls of the centred hero's card (Buy, Select or Share): the only card the keys and the
    /// d-pad reach, so Enter never buys a hero off to the side.
    std::vector<engine::GameObject*> CentredCardControls() const;
    void Slide(bool on);
    void InitCharacter();
    void ValidateText();
    void OpenLeaderboard();
    void OpenRate();

    // ---- Skills ----
    void UpdateSkills();
    void UpdateSkillsDisplay();
    void UpdateNewSkillDisplay();
    void Open_Skill();
    void SetGray(engine::GameObject& target, bool on);

    // ---- Modes ----
    void Play();
    void OpenTutorial();
    void PlayArenaMode();
    void PlayPvPMode();
    void PlayBattlegroundMode();

    /// Whether a nickname fits: 6 to 14 width units by the toolkit's measure, and valid UTF-8.
    static bool NicknameFits(const std::string& text);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine ShopRoutine();
    /// One hero of the roster built into the shop with its card.
    void BuildShopHero(size_t index);
    /// The hero and its tasks for the coming match, then the mode popup.
    void OpenModes();
    void LoadScene(const char* scene);
};

} // namespace frontend
