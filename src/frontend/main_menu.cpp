/*
 * Sets up and runs the main menu's stage. Start fits the view to the screen, loads the profile
 * into the hero data and the labels, and ends in Menu, which rebuilds the avatar, places the
 * camera and swaps the popups. The unlock flags pass from `data` through the profile into
 * `ToolKit::list` and back, and the avatar follows the stored "selected" index. ValidateText
 * guards the nickname before it is stored.
 */
#include "frontend/main_menu.h"

#include "fighter/player_model.h"
#include "frontend/profile.h"
#include "match/tool_kit.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template.h"
#include "platform/services/leaderboard_service.h"
#include "platform/services/rating_prompt.h"
#include "platform/store/secure_store.h"
#include "platform/text/format.h"
#include "platform/text/localization.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/input_field.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/match_rewards.h"
#include "ui/number_effect.h"

namespace frontend {
namespace {

using match::ToolKit;

// Both limits are inclusive and are compared with the width from `ToolKit::GetStringLength`, not
// with the number of bytes.
constexpr int32_t kNicknameMin = 6;
constexpr int32_t kNicknameMax = 14;
constexpr float kAvatarScale = 1.15f;
/// Narrow screens see the stage through a wider lens, so the hero and the records both fit.
constexpr float kNarrowAspect = 1.5f;
constexpr float kNarrowFieldOfView = 12.0f;

engine::RatingTexts RateTexts() {
    using engine::Localization;
    return {Localization::Get("Rate_Title"), Localization::Get("Rate_Content"), Localization::Get("Rate"),
            Localization::Get("Later")};
}

// A typed text can hold anything the keyboard sends; a name that is not well-formed UTF-8 is refused.
bool ValidUtf8(const std::string& text) {
    // Walks the text one character at a time by its lead byte. For "é", bytes C3 A9, the top bits
    // of C3 give a length of 2 and A9 has the 10 prefix of a continuation byte, so the walk moves
    // on by two.
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A length of 0 marks a byte that cannot start a character, such as a stray 0x80.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length is checked against the end before the loop below, which would otherwise read
        // past a character cut short.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

bool MainMenu::NicknameFits(const std::string& text) {
    const int32_t width = ToolKit::GetStringLength(text);
    return ValidUtf8(text) && width >= kNicknameMin && width <= kNicknameMax;
}

void MainMenu::Awake() {
    Instance = this;
    cam = engine::Camera::main(gameObject().world());
    if (!gray) {
        gray = &engine::Materials::Get("gray");
    }
    if (!grayText) {
        grayText = &engine::Materials::Get("grayText");
    }
}

void MainMenu::OnDestroy() {
    // Leaves the pointer alone if another menu has taken it over since.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void MainMenu::Start() {
    // Cameras register as they are enabled, after every Awake of the scene.
    if (!cam) {
        cam = engine::Camera::main(gameObject().world());
    }
    engine::RatingPrompt::Offer(RateTexts());
    if (leaderboardButton) {
        leaderboardButton->SetActive(false);
    }
    if (cs) {
        cs->referenceResolution = ui::FitReferenceResolution(engine::Screen::aspect(), cs->referenceResolution);
    }
    if (cam && engine::Screen::aspect() < kNarrowAspect) {
        // Widens the lens the scene already has instead of replacing it. A 4:3 screen (1.33) gets
        // this, a 16:9 one (1.78) does not.
        cam->fieldOfView += kNarrowFieldOfView;
    }

    // The flags set in `data` are offered as defaults, but the list that comes back decides what
    // is unlocked.
    std::vector<int32_t> flags;
    for (const ModelData& hero : data) {
        flags.push_back(hero.unlocked ? 1 : 0);
    }
    const ProfileDefaults defaults = Profile::WriteDefaults(flags);
    ToolKit::list = defaults.list;
    // Stops at the shorter of the two, so a hero beyond the end of the list keeps its own flag.
    // RegisterHeroTasks treats such heroes the same way.
    for (size_t i = 0; i < data.size() && i < ToolKit::list.size(); ++i) {
        data[i].unlocked = ToolKit::list[i] != 0;
    }
    if (activeMessage) {
        activeMessage->SetActive(defaults.message >= 1);
    }
    if (messageLabel) {
        messageLabel->text = std::to_string(defaults.message);
    }

    if (money) {
        money->Set(float(Profile::GetInt("money")));
    }
    const auto set = [](engine::Text* label, std::string text) {
        if (label) {
            label->text = std::move(text);
        }
    };
    set(scoreLabel, engine::FormatText("{0:n0}", Profile::GetInt("highscore")));
    set(killsLabel, engine::FormatText("{0:n0}", Profile::GetInt("best_kills")));
    set(timeLabel, ToolKit::GetTime(Profile::GetInt("best_time")));
    set(surviverLabel, std::to_string(Profile::GetInt("best_survival")));
    set(pvpLabel, std::to_string(Profile::GetInt("best_pvp_rank")));
    // A stored nickname that fails verification is not shown, and the placeholder keeps the text
    // it had.
    if (nicknamePlaceholder && engine::SecureStore::VerifyString("nickname")) {
        nicknamePlaceholder->text = engine::SecureStore::GetString("nickname");
    }

    Menu();
    UpdateSkills();
}

// Brings the stage back to its menu state from wherever it was. The avatar is rebuilt on each
// call, so a newly selected hero appears on return.
void MainMenu::Menu() {
    InitCharacter();
    if (cam && t1) {
        cam->transform().SetPositionAndRotation(t1->position(), t1->rotation());
    }
    if (selectorRoot) {
        selectorRoot->gameObject().SetActive(false);
    }
    if (hudRoot) {
        hudRoot->gameObject().SetActive(false);
    }
    if (shopPopup) {
        shopPopup->Close();
    }
    if (menuPopup) {
        menuPopup->Open();
    }
}

void MainMenu::InitCharacter() {
    // The old avatar goes before the selection is checked, so an invalid index or a model that
    // fails to load leaves the stage empty instead of showing the previous hero.
    if (engine::GameObject* previous = avatar.Get()) {
        gameObject().world().Destroy(*previous);
        avatar = nullptr;
    }
    const int32_t selected = Profile::GetInt("selected");
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (selected < 0 || size_t(selected) >= data.size() || !characterRoot) {
        return;
    }
    const engine::Template* model = engine::Resources::Load(data[size_t(selected)].modelName);
    if (!model) {
        return;
    }
    engine::GameObject& go =
        engine::Instantiate(gameObject().world(), *model, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), characterRoot);
    // Placed again in local terms, so the model stands at the origin of `characterRoot` and turns
    // with it, wherever that root is.
    go.transform().SetLocalPosition(engine::Vec3(0.0f));
    go.transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
    go.transform().SetLocalScale(engine::Vec3(kAvatarScale));
    if (auto* look = go.GetComponent<fighter::PlayerModel>()) {
        // Has to be set before PlayerModel's Start runs, which fetches the camera effect only for
        // a menu model; its Attack also does nothing without this flag.
        look->isMenu = true;
        if (auto* animator = go.GetComponent<engine::Animator>()) {
            animator->SetController(look->female ? animFemale : anim);
        }
    }
    avatar = &go;
}

// Takes the typed nickname if it fits and otherwise opens the error popup, leaving the stored name
// untouched.
void MainMenu::ValidateText() {
    if (!nicknameInput) {
        return;
    }
    const std::string typed = nicknameInput->text;
    if (!NicknameFits(typed)) {
        if (inputError) {
            inputError->Open();
        }
    } else {
        if (nicknamePlaceholder) {
            nicknamePlaceholder->text = typed;
        }
        engine::SecureStore::SetString("nickname", typed);
    }
    // Emptied in both cases, so the placeholder stands in for the name: the new one if it was
    // accepted, the earlier text if not.
    nicknameInput->text.clear();
    if (nicknamePlaceholder) {
        nicknamePlaceholder->gameObject().SetActive(true);
    }
}

void MainMenu::OpenLeaderboard() {
    engine::LeaderboardService::Show();
}

void MainMenu::OpenRate() {
    engine::RatingPrompt::Force(RateTexts());
    if (ratePopup) {
        ratePopup->Open();
    }
}

} // namespace frontend
