/*
 * Runs the share task as a timed routine: it opens the loading popup, waits, calls the share
 * service, waits again, closes the popup and unlocks the hero through the card on the same object.
 */
#include "frontend/share_controller.h"

#include "frontend/main_menu.h"
#include "frontend/model_hud.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "platform/services/share_service.h"
#include "platform/text/localization.h"
#include "platform/ui/popup.h"

namespace frontend {

void ShareController::Open_Share() {
    engine::Analytics::Event("touch_share_btn");
    StartRoutine("ShareRoutine", ShareRoutine());
}

engine::Routine ShareController::ShareRoutine() {
    // Kept across both waits, so the popup that was opened is the one closed. Without a menu, the
    // share goes ahead with no popup and an empty address.
    engine::Popup* loading = MainMenu::Instance ? MainMenu::Instance->loadingPopup : nullptr;
    if (loading) {
        loading->Open();
    }
    co_await engine::Wait(wait);
    engine::ShareService::Share(engine::Localization::Get("Share_Text"),
                                MainMenu::Instance ? MainMenu::Instance->shareUrl : std::string());
    co_await engine::Wait(wait);
    if (loading) {
        loading->Close();
    }
    engine::Analytics::Event("complete_share_android");
    if (auto* card = GetComponent<ModelHud>()) {
        card->ShareSuccess();
    }
}

} // namespace frontend
