/*
 * Sets a match going and connects its parts. Awake publishes the manager as Instance and as
 * provider of the fighters' and bots' interfaces, and gathers the spawn points that
 * GetRandomSpawnPos draws from. Start then finds the pool and branches by mode: tutorial, online,
 * Survival or Arena. OnDestroy withdraws what Awake provided.
 */
#include "match/game_manager.h"

#include "fighter/character_animator.h"
#include "match/match_interface.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"
#include "platform/net/network.h"
#include "platform/scene/object_pool.h"
#include "platform/services/analytics.h"

namespace match {

using engine::Vec3;

// The instance goes with its scene, so no caller ever reaches a destroyed one.
void GameManager::OnDestroy() {
    // The manager of a newer scene may have taken Instance over in its Awake; clearing it then
    // would leave that scene without one.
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
    // Comes before the mode checks because the tutorial uses the pool too.
    pool = engine::ObjectPool::Find("Creator");
    if (isTutorial) {
        return;
    }
    // An online match gets only its room identity here; the roster, the pickup routines and the
    // repeating clock below are for offline modes.
    if (online) {
        roomView = GetComponent<engine::NetworkIdentity>();
        engine::Analytics::LevelStart("PvP");
        return;
    }
    // A rate of zero or less turns this kind of spawning off.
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
    // With the default settings surviverCount() now starts at 6 + 30 = 36.
    playerCount = maxPlayer;
    InvokeRepeating("UpdatePlayerSurvival", 0.0f, 1.0f, [this] { UpdatePlayerSurvival(); });
    m_spawner.ScatterSurvivalPickups();
}

std::optional<Vec3> GameManager::Snap(Vec3 point) {
    return engine::NavMesh::SamplePosition(point, 100.0f);
}

Vec3 GameManager::GetRandomSpawnPos() const {
    // Needs at least one spawn point, so it must not be called where Awake found no spawnArea.
    const engine::Transform* point = spawnPoints[size_t(engine::Random::Range(0, int(spawnPoints.size())))];
    // Shifts the point by up to 3 units on the ground plane and keeps its height. The result can
    // lie off the navigation mesh, so CreateBots passes it through Snap.
    const engine::Vec2 offset = engine::Random::InsideUnitCircle() * 3.0f;
    return point->position() + Vec3(offset.x, 0.0f, offset.y);
}

void GameManager::UpdateLeaderboard() {
    if (isSurvival) {
        return;
    }
    // The roster is ranked even when there is no screen or local record to show it.
    m_roster.Rank();
    if (MatchInterface* screen = Screen(); screen && playerInfo) {
        screen->UpdateLeaderboard(playerList, *playerInfo);
    }
}

bool GameManager::IsCloseToPlayer(Vec3 position) const {
    if (!playerInfo || !playerInfo->character) {
        return false;
    }
    const Vec3 d = position - playerInfo->character->xform->position();
    // Comparing squares avoids a root: with a range of 10, a distance of 9 gives 81 < 100, while
    // exactly 10 is not close. Height counts too.
    return engine::SqrMagnitude(d) < aiIdleRange * aiIdleRange;
}

} // namespace match
