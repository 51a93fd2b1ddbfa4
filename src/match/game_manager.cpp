#include "match/game_manager.h"

#include "bots/character_ai.h"
#include "fighter/character_animator.h"
#include "fighter/player_model.h"
#include "match/match_interface.h"
#include "match/tool_kit.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/resources.h"
#include "platform/services/analytics.h"
#include "platform/store/secure_store.h"
#include "platform/text/localization.h"

#include <algorithm>

namespace match {

using engine::Vec3;

// The instance goes with its scene, so no caller ever reaches a destroyed one.
void GameManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
    engine::Providers& providers = gameObject().world().providers();
    providers.Withdraw<fighter::FighterMatch>(*this);
    providers.Withdraw<bots::BotMatch>(*this);
}

MatchInterface* GameManager::Screen() const {
    return gameObject().world().providers().Get<MatchInterface>();
}

void GameManager::Awake() {
    Instance = this;
    engine::Providers& providers = gameObject().world().providers();
    providers.Provide<fighter::FighterMatch>(*this);
    providers.Provide<bots::BotMatch>(*this);
    if (!spawnArea) {
        return; // the main menu: only the pool is needed there
    }
    playerList.clear();
    spawnPoints.clear();
    for (engine::Transform* child : spawnArea->children()) {
        spawnPoints.push_back(child);
    }
}

void GameManager::Start() {
    pool = engine::ObjectPool::Find("Creator");
    if (isTutorial) {
        return;
    }
    if (online) {
        engine::Analytics::LevelStart("PvP");
        return;
    }
    if (itemSpawnRate > 0.0f) {
        StartRoutine("ItemRoutine", ItemRoutine());
    }
    if (energySpawnRate > 0.0f) {
        StartRoutine("EnergyRoutine", EnergyRoutine());
    }
    InitPlayers();
    if (!isSurvival) {
        engine::Analytics::LevelStart("Arena");
        if (MatchInterface* screen = Screen()) {
            screen->InitLeaderboard();
        }
        UpdateLeaderboard();
        InvokeRepeating("UpdateTimeRecord", 0.0f, 1.0f, [this] { UpdateTimeRecord(); });
        return;
    }
    engine::Analytics::LevelStart("Survival");
    playerCount = maxPlayer;
    InvokeRepeating("UpdatePlayerSurvival", 0.0f, 1.0f, [this] { UpdatePlayerSurvival(); });
    ScatterSurvivalPickups();
}

void GameManager::ScatterSurvivalPickups() {
    for (int32_t i = 0; i < maxEnergy / 2; ++i) {
        if (const auto p = Snap(GetRandomSpawnPos())) {
            SpawnEnergy(*p, engine::kIdentity);
        }
    }
    for (int32_t i = 0; i < maxItem / 2; ++i) {
        if (const auto p = Snap(GetRandomSpawnPos())) {
            SpawnItem(*p);
        }
    }
}

std::optional<Vec3> GameManager::Snap(Vec3 point) {
    return engine::NavMesh::SamplePosition(point, 100.0f);
}

void GameManager::InitPlayers() {
    if (maxPlayer < 1) {
        return;
    }
    MatchInterface* screen = Screen();
    for (int32_t i = 0; i < maxPlayer; ++i) {
        const engine::Quat rotation = engine::Yaw(float(engine::Random::Range(0, 360)));
        const Vec3 position = Snap(GetRandomSpawnPos()).value_or(transform().position());
        auto record = std::make_shared<PlayerInfo>(maxPlayer - i);
        engine::GameObject* go = nullptr;
        std::string modelName;
        if (i == 0) {
            go = &engine::Instantiate(*owner, position, rotation);
            const bool stored = engine::SecureStore::HasKey("name") && engine::SecureStore::VerifyString("name");
            record->name = stored ? engine::SecureStore::GetString("name", "") : engine::Localization::Get("You");
            record->isPlayer = true;
            playerInfo = record.get();
            modelName = ToolKit::modelName;
            if (engine::Camera* cam = engine::Camera::main()) {
                cam->gameObject().SendMessage("SetTarget", &go->transform());
            }
            if (miniMap) {
                miniMap->SendMessage("SetTarget", &go->transform());
            }
        } else {
            go = &engine::Instantiate(*proxy, position, rotation);
            record->name = RandomName();
            modelName = SetPlayerAI(i, *go->GetComponent<bots::CharacterAI>());
        }
        auto* fighter = go->GetComponent<fighter::CharacterAnimator>();
        fighter->info = record.get();
        record->character = fighter;
        playerList.push_back(record);

        if (const engine::Template* tmpl = engine::Resources::Load(modelName)) {
            engine::GameObject& model = engine::Instantiate(*tmpl, position, rotation, &go->transform());
            fighter->model = model.GetComponent<fighter::PlayerModel>();
            fighter->model->character = fighter;
        }
        if (screen) {
            fighter->hud = screen->CreateHud(go->transform(), record->isPlayer, record->name, record->level);
        }
        fighter->Begin(false);
    }
}

Vec3 GameManager::GetRandomSpawnPos() const {
    const engine::Transform* point = spawnPoints[size_t(engine::Random::Range(0, int(spawnPoints.size())))];
    const engine::Vec2 offset = engine::Random::InsideUnitCircle() * 3.0f;
    return point->position() + Vec3(offset.x, 0.0f, offset.y);
}

void GameManager::UpdateLeaderboard() {
    if (isSurvival) {
        return;
    }
    std::sort(playerList.begin(), playerList.end(),
              [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
    for (size_t p = 0; p < playerList.size(); ++p) {
        playerList[p]->rank = int32_t(p) + 1;
    }
    if (MatchInterface* screen = Screen(); screen && playerInfo) {
        screen->UpdateLeaderboard(playerList, *playerInfo);
    }
}

bool GameManager::IsCloseToPlayer(Vec3 position) const {
    if (!playerInfo || !playerInfo->character) {
        return false;
    }
    const Vec3 d = position - playerInfo->character->xform->position();
    return engine::SqrMagnitude(d) < aiIdleRange * aiIdleRange;
}

} // namespace match
