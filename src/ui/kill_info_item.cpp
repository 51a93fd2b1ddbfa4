/*
 * Fills a reusable feed message and hangs it under the feed. Init and InitJoin both go through
 * Place for parent, position and marker, then write the localized text; OnDespawned detaches the
 * message again.
 */
#include "ui/kill_info_item.h"

#include "match/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/text/localization.h"
#include "platform/ui/text.h"

namespace ui {

void KillInfoItem::Awake() {
    xform = &transform();
}

void KillInfoItem::Place(engine::Transform& target, bool isPlayer) {
    xform->SetParent(&target, false);
    // A reused message may carry values from its last showing, so position and scale are reset
    // each time.
    xform->SetLocalPosition(engine::Vec3(0.0f));
    xform->SetLocalScale(engine::Vec3(1.0f));
    self->SetActive(isPlayer);
    enemy->SetActive(!isPlayer);
}

void KillInfoItem::Init(engine::Transform& target, const std::string& name1, const std::string& name2, bool isPlayer) {
    Place(target, isPlayer);
    const match::GameManager* gm = match::GameManager::Instance;
    if (gm->isSurvival) {
        // Survival names nobody: the feed counts who is left.
        const char* term = isPlayer ? "Battle_KillInfo_Survival" : "Battle_KillInfo_Survival1";
        info->text = engine::Localization::Format(term, std::to_string(gm->surviverCount()));
    } else {
        // For the local player the translated "You" replaces name1.
        std::string winner = isPlayer ? engine::Localization::Get("You") : name1;
        info->text = engine::Localization::Format("Battle_KillInfo", winner, name2);
    }
}

void KillInfoItem::InitJoin(engine::Transform& target, const std::string& name) {
    Place(target, false);
    info->text = engine::Localization::Format("Battle_KillInfo_Join", name);
}

void KillInfoItem::OnDespawned() {
    xform->SetParent(nullptr, false);
}

} // namespace ui
