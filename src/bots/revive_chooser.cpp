#include "bots/revive_chooser.h"

#include "match/game_manager.h"
#include "platform/services/advertising.h"
#include "platform/ui/popup.h"
#include "ui/common_interface.h"

namespace bots {

void ReviveChooser::SampleInput() {
    ui::CommonInterface* hud = ui::CommonInterface::Instance;
    match::GameManager* gm = match::GameManager::Instance;
    if (!hud || !gm || !hud->reviveRoot || !hud->reviveRoot->isOpen()) {
        m_asked = false;
        return;
    }
    if (engine::Advertising::Current()) {
        return; // the video is on screen
    }
    if (!m_asked) {
        m_asked = true;
        hud->ShowRewardedVideo1();
        return;
    }
    // The video is over and the popup stayed: nothing was granted, so take the end screen.
    gm->NoRevive();
}

} // namespace bots
