/*
 * Compares the stored high score with the required one and sets the button, its greying and the
 * objects around it to match. Awake fills in the two gray materials if none were assigned, and
 * Start relies on that when it dereferences them.
 */
#include "frontend/game_mode.h"

#include "frontend/profile.h"
#include "platform/core/game_object.h"
#include "platform/graphics/material.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"

namespace frontend {

// A record that fails verification keeps the mode locked whatever its value. Reaching the score
// exactly is enough: 1000 opens a mode that needs 1000.
bool GameMode::Unlocked(int32_t score) {
    return Profile::VerifyInt("highscore") && Profile::GetInt("highscore") >= score;
}

void GameMode::Awake() {
    if (!gray) {
        gray = &engine::Materials::Get("gray");
    }
    if (!grayText) {
        grayText = &engine::Materials::Get("grayText");
    }
}

void GameMode::Start() {
    if (unlockLabel) {
        unlockLabel->text = engine::Localization::Format("Unlock_PvP", score);
    }
    const bool open = Unlocked(score);
    if (button) {
        ui::SetGray(button->gameObject(), !open, *gray, *grayText);
        button->interactable = open;
    }
    const auto show = [](engine::GameObject* go, bool on) {
        if (go) {
            go->SetActive(on);
        }
    };
    show(icon, !open);
    show(stats, open);
    show(unlock, !open);
}

} // namespace frontend
