#pragma once

#include "platform/core/routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fighter {
class CharacterAnimator;
}

namespace match {

class GameManager;

/// The rules of Arena and Survival behind the match manager: the once-per-second rules (clock, records,
/// Survival's resting bots and simulated opponents), kills, respawns, the end of the local player's match,
/// revives and the hero unlock tasks. Routines and invocations run on the match manager, by name.
class MatchRules {
public:
    explicit MatchRules(GameManager& manager) : gm(manager) {}

    void UpdateTimeRecord();
    void UpdateKillRecord();
    void UpdatePlayerSurvival();
    /// Survival: whether one simulated opponent falls in whole second `second` of the match: never up to
    /// second 5, on a draw above 0.8 up to second 20 and above 0.6 up to second 120, then every second.
    /// `draw` gives a uniform value in [0, 1]; it is asked only where chance decides.
    static bool SimulatedOpponentFalls(int32_t second, const std::function<float()>& draw);
    void KillCredited(fighter::CharacterAnimator& killer, const std::string& victim);
    void KillShown(const std::string& winner, const std::string& loser, bool isLocalPlayer);
    void SpawnPlayer(fighter::CharacterAnimator& player);
    engine::Routine EnemyRoutine(fighter::CharacterAnimator* player);
    engine::Routine PlayerRoutine(bool revive);
    engine::Routine EndMatchRoutine();
    void Restart();
    void Revive();
    void NoRevive();

private:
    void CompleteTask(int32_t& required, int32_t index, const char* logLine, int32_t& completions);
    void MoveToRandomSpawn(fighter::CharacterAnimator& fighter);

    GameManager& gm;
};

} // namespace match
