#pragma once

#include "bots/bot_match.h"
#include "fighter/fighter_match.h"
#include "match/bot_setup.h"
#include "match/match_rules.h"
#include "match/online_match.h"
#include "match/pickup_spawner.h"
#include "match/player_info.h"
#include "match/roster.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct AudioClip;
class NetworkIdentity;
class ObjectPool;
struct Template;
class Transform;
} // namespace engine

namespace bots {
class CharacterAI;
}

namespace match {

class MatchInterface;

/// The match manager: one per match scene (and one in the menu, for the tutorial's pool). It holds the
/// match settings, the roster, the spawn points and the object pool and starts the match of the scene's
/// mode; building the roster, spawning, the rules and the bots' set-up are its helpers' (`Roster`,
/// `PickupSpawner`, `MatchRules`, `BotSetup`), which its operations hand on to. It answers the fighters' and
/// the bots' questions about the match in its world.
class GameManager : public engine::Component, public fighter::FighterMatch, public bots::BotMatch {
public:
    /// The match manager of the running scene: the last one created.
    static inline GameManager* Instance = nullptr;

    // ---- Settings (scene data) ----
    int32_t matchTime = 180;
    bool online = false;
    bool isTutorial = false;
    bool isSurvival = false;
    const engine::Template* proxy = nullptr; ///< offline bot fighter
    const engine::Template* owner = nullptr; ///< local player's fighter
    int32_t maxPlayer = 6;
    engine::Transform* spawnArea = nullptr;
    int32_t maxItem = 40;
    float itemSpawnRate = 2.0f;
    int32_t itemWave = 1;
    const engine::Template* itemTemplate = nullptr;
    int32_t maxEnergy = 200;
    float energySpawnRate = 0.5f;
    int32_t energyWave = 1;
    const engine::Template* energyTemplate = nullptr;
    const engine::Template* playerEnergyTemplate = nullptr;
    const engine::Template* stoneTemplate = nullptr;
    const engine::Template* projectileTemplate = nullptr;
    const engine::AudioClip* energyClip = nullptr;
    const engine::AudioClip* itemClip = nullptr;
    const engine::AudioClip* levelClip = nullptr;
    const engine::AudioClip* rageClip = nullptr;
    float aiRange = 10.0f;
    float aiIdleRange = 10.0f;
    int32_t fakePlayer = 30;               ///< Survival: simulated opponents left
    engine::GameObject* miniMap = nullptr; ///< optional; told to follow the local player

    // ---- State ----
    bool serverStarted = false;
    std::vector<std::shared_ptr<PlayerInfo>> playerList; ///< the roster
    PlayerInfo* playerInfo = nullptr;                    ///< the local record
    std::vector<engine::Transform*> spawnPoints;
    int32_t itemCount = 0;
    int32_t energyCount = 0;
    bool reviveUsed = false;
    engine::ObjectPool* pool = nullptr;
    int32_t startTime = 0;   ///< Survival: whole seconds since the match started
    int32_t playerCount = 0; ///< Survival: roster fighters still in the match
    bool matchEnd = false;
    engine::NetworkIdentity* roomView = nullptr; ///< online: the room object's identity, through which room calls go

    /// Survivors shown in Survival: roster fighters left plus simulated opponents.
    int32_t surviverCount() const { return playerCount + fakePlayer; }

    // ---- Roster and spawn points ----
    void InitPlayers() { m_roster.Build(); }
    engine::Vec3 GetRandomSpawnPos() const;
    /// The nearest point of the navigation mesh within 100 of `point`, any area.
    static std::optional<engine::Vec3> Snap(engine::Vec3 point);
    void UpdateLeaderboard() override;
    bool IsCloseToPlayer(engine::Vec3 position) const override;

    // ---- Spawning ----
    engine::Routine ItemRoutine() { return m_spawner.ItemRoutine(); }
    engine::Routine EnergyRoutine() { return m_spawner.EnergyRoutine(); }
    void SpawnItem(engine::Vec3 position) { m_spawner.SpawnItem(position); }
    void SpawnEnergy(engine::Vec3 position, engine::Quat rotation) { m_spawner.SpawnEnergy(position, rotation); }
    void SpawnPlayerItem(engine::Vec3 position, engine::Quat rotation) override {
        m_spawner.SpawnPlayerItem(position, rotation);
    }
    void SpawnPlayerEnergy(engine::Vec3 position, engine::Quat rotation, int32_t wave) override {
        m_spawner.SpawnPlayerEnergy(position, rotation, wave);
    }
    void SpawnStone(engine::Vec3 position, engine::Quat rotation) override { m_spawner.SpawnStone(position, rotation); }
    engine::Transform& SpawnProjectile(engine::Vec3 position, engine::Quat rotation) override {
        return m_spawner.SpawnProjectile(position, rotation);
    }
    void Despawn(engine::Transform& object, float seconds) { m_spawner.Despawn(object, seconds); }

    // ---- Bots ----
    std::string RandomName() const { return m_bots.RandomName(); }
    std::string SetPlayerAI(int32_t i, bots::CharacterAI& ai) { return m_bots.SetPlayerAI(i, ai); }
    void CreateBots(int32_t bots) { m_bots.CreateBots(bots); }

    // ---- Rules ----
    void UpdateTimeRecord() { m_rules.UpdateTimeRecord(); }
    void UpdateKillRecord() { m_rules.UpdateKillRecord(); }
    void UpdatePlayerSurvival() { m_rules.UpdatePlayerSurvival(); }
    void SpawnPlayer(fighter::CharacterAnimator& player) override { m_rules.SpawnPlayer(player); }
    void KillCredited(fighter::CharacterAnimator& killer, const std::string& victim) override {
        m_rules.KillCredited(killer, victim);
    }
    void KillShown(const std::string& winner, const std::string& loser, bool isLocalPlayer) override {
        m_rules.KillShown(winner, loser, isLocalPlayer);
    }
    engine::Routine EnemyRoutine(fighter::CharacterAnimator* player) { return m_rules.EnemyRoutine(player); }
    engine::Routine PlayerRoutine(bool revive) { return m_rules.PlayerRoutine(revive); }
    engine::Routine EndMatchRoutine() { return m_rules.EndMatchRoutine(); }
    void Restart() { m_rules.Restart(); }
    void Revive() { m_rules.Revive(); }
    void NoRevive() { m_rules.NoRevive(); }

    // ---- Online match ----
    void ServerStart() { m_online.ServerStart(); }
    void ServerStop() { m_online.ServerStop(); }
    void ClientStart(int32_t actor) { m_online.ClientStart(actor); }
    void OnlineStart(const std::vector<int32_t>& ids, const std::vector<int32_t>& scores,
                     const std::vector<int32_t>& kills, const std::vector<int32_t>& levels, int32_t timer,
                     double sent) {
        m_online.OnlineStart(ids, scores, kills, levels, timer, sent);
    }
    void CountDown() { m_online.CountDown(); }
    void ShowScoreTable() { m_online.ShowScoreTable(); }
    void EndOnline() { m_online.EndOnline(); }
    engine::Routine OnlineSpawnRoutine(fighter::CharacterAnimator* player) {
        return m_online.OnlineSpawnRoutine(player);
    }

    /// The match interface of this world, or nullptr.
    MatchInterface* Screen() const;

    // ---- What fighters and bots ask ----
    fighter::FighterSounds Sounds() const override { return {energyClip, itemClip, levelClip, rageClip}; }
    int32_t MatchTime() const override { return matchTime; }
    void SetMatchTime(int32_t seconds, double sent) override { m_online.FollowHost(seconds, sent); }
    bool IsSurvival() const override { return isSurvival; }
    float AiRange() const override { return aiRange; }
    const PlayerInfo* LocalRecord() const override { return playerInfo; }
    int32_t SurvivalSeconds() const override { return startTime; }
    int32_t FightersLeft() const override { return playerCount; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

private:
    Roster m_roster{*this};
    PickupSpawner m_spawner{*this};
    MatchRules m_rules{*this};
    BotSetup m_bots{*this};
    OnlineMatch m_online{*this};
};

} // namespace match
