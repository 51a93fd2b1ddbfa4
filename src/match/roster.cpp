/*
 * Builds the offline line-up and keeps the roster in order. Build makes a record and a fighter for
 * each slot, links them to each other, adds the model and label, then starts the fighter. Rank
 * sorts the manager's playerList and rewrites the ranks. All lasting state sits in the manager,
 * reached through gm.
 */
#include "match/roster.h"

#include "bots/character_ai.h"
#include "fighter/character_animator.h"
#include "fighter/player_model.h"
#include "match/game_manager.h"
#include "match/match_interface.h"
#include "match/tool_kit.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/store/secure_store.h"
#include "platform/text/localization.h"

#include <algorithm>

namespace match {

using engine::Vec3;

void Roster::Build() {
    if (gm.maxPlayer < 1) {
        return;
    }
    MatchInterface* screen = gm.Screen();
    for (int32_t i = 0; i < gm.maxPlayer; ++i) {
        const engine::Quat rotation = engine::Yaw(float(engine::Random::Range(0, 360)));
        // A spawn point that cannot be snapped falls back to the manager's own position.
        const Vec3 position = GameManager::Snap(gm.GetRandomSpawnPos()).value_or(gm.transform().position());
        // Starting ranks run backwards: with maxPlayer 4 the local player gets 4 and the bots 3, 2
        // and 1. Equal scores sort by lower rank, so the local player starts at the bottom.
        auto record = std::make_shared<PlayerInfo>(gm.maxPlayer - i);
        engine::GameObject* go = nullptr;
        std::string modelName;
        if (i == 0) {
            go = &engine::Instantiate(*gm.owner, position, rotation);
            const bool stored = engine::SecureStore::HasKey("name") && engine::SecureStore::VerifyString("name");
            record->name = stored ? engine::SecureStore::GetString("name", "") : engine::Localization::Get("You");
            record->isPlayer = true;
            gm.playerInfo = record.get();
            modelName = ToolKit::modelName;
            if (engine::Camera* cam = engine::Camera::main()) {
                cam->gameObject().SendMessage("SetTarget", &go->transform());
            }
            if (gm.miniMap) {
                gm.miniMap->SendMessage("SetTarget", &go->transform());
            }
        } else {
            go = &engine::Instantiate(*gm.proxy, position, rotation);
            record->name = gm.RandomName();
            modelName = gm.SetPlayerAI(i, *go->GetComponent<bots::CharacterAI>());
        }
        auto* fighter = go->GetComponent<fighter::CharacterAnimator>();
        // The fighter gets a bare pointer; the shared one pushed into playerList below is what
        // keeps the record alive after this pass.
        fighter->info = record.get();
        record->character = fighter;
        gm.playerList.push_back(record);

        if (const engine::Template* tmpl = engine::Resources::Load(modelName)) {
            engine::GameObject& model = engine::Instantiate(*tmpl, position, rotation, &go->transform());
            fighter->model = model.GetComponent<fighter::PlayerModel>();
            fighter->model->character = fighter;
        }
        if (screen) {
            fighter->hud = screen->CreateHud(go->transform(), record->isPlayer, record->name, record->level);
        }
        // Begin comes last, once the record, model and label links it may need are in place.
        fighter->Begin(false);
    }
}

void Roster::Rank() {
    if (gm.online) {
        std::sort(gm.playerList.begin(), gm.playerList.end(),
                  [](const auto& a, const auto& b) { return a->CompareOnline(*b) < 0; });
    } else {
        std::sort(gm.playerList.begin(), gm.playerList.end(),
                  [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
    }
    // Renumbering follows the sort because CompareTo reads the old ranks on a tie; offline, equal
    // scores therefore keep the order they had.
    for (size_t p = 0; p < gm.playerList.size(); ++p) {
        gm.playerList[p]->rank = int32_t(p) + 1;
    }
}

} // namespace match
