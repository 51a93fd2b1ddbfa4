#pragma once

#include "bots/bot_match.h"
#include "fighter/fighter_match.h"
#include "match/player_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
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
/// match settings, the roster, the spawn points and the object pool, starts the match of the scene's mode,
/// spawns pickups and what fights leave behind, and runs the rules of Arena and Survival. It answers the
/// fighters' and the bots' questions about the match in its world.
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

    /// Survivors shown in Survival: roster fighters left plus simulated opponents.
    int32_t surviverCount() const { return playerCount + fakePlayer; }

    // ---- Roster and spawn points ----
    void InitPlayers();
    engine::Vec3 GetRandomSpawnPos() const;
    /// The nearest point of the navigation mesh within 100 of `point`, any area.
    static std::optional<engine::Vec3> Snap(engine::Vec3 point);
    void UpdateLeaderboard() override;
    bool IsCloseToPlayer(engine::Vec3 position) const override;

    // ---- Spawning ----
    engine::Routine ItemRoutine();
    engine::Routine EnergyRoutine();
    void SpawnItem(engine::Vec3 position);
    void SpawnEnergy(engine::Vec3 position, engine::Quat rotation);
    void SpawnPlayerItem(engine::Vec3 position, engine::Quat rotation) override;
    void SpawnPlayerEnergy(engine::Vec3 position, engine::Quat rotation, int32_t wave) override;
    void SpawnStone(engine::Vec3 position, engine::Quat rotation) override;
    engine::Transform& SpawnProjectile(engine::Vec3 position, engine::Quat rotation) override;
    void Despawn(engine::Transform& object, float seconds);

    // ---- Bots ----
    std::string RandomName() const;
    std::string SetPlayerAI(int32_t i, bots::CharacterAI& ai);
    void CreateBots(int32_t bots);

    // ---- Rules ----
    void UpdateTimeRecord();
    void UpdateKillRecord();
    void UpdatePlayerSurvival();
    /// Survival: whether one simulated opponent falls in whole second `second` of the match: never up to
    /// second 5, on a draw above 0.8 up to second 20 and above 0.6 up to second 120, then every second.
    /// `draw` gives a uniform value in [0, 1]; it is asked only where chance decides.
    static bool SimulatedOpponentFalls(int32_t second, const std::function<float()>& draw);
    void SpawnPlayer(fighter::CharacterAnimator& player) override;
    void KillCredited(fighter::CharacterAnimator& killer, const std::string& victim) override;
    void KillShown(const std::string& winner, const std::string& loser, bool isLocalPlayer) override;
    engine::Routine EnemyRoutine(fighter::CharacterAnimator* player);
    engine::Routine PlayerRoutine(bool revive);
    engine::Routine EndMatchRoutine();
    void Restart();
    void Revive();
    void NoRevive();

    // ---- What fighters and bots ask ----
    fighter::FighterSounds Sounds() const override { return {energyClip, itemClip, levelClip, rageClip}; }
    int32_t MatchTime() const override { return matchTime; }
    void SetMatchTime(int32_t seconds) override { matchTime = seconds; }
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
    /// The match interface of this world, or nullptr.
    MatchInterface* Screen() const;
    void ScatterSurvivalPickups();
    void CompleteTask(int32_t& required, int32_t index, const char* logLine, int32_t& completions);
    void MoveToRandomSpawn(fighter::CharacterAnimator& fighter);
};

} // namespace match
