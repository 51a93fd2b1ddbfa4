// Arena and Survival: the once-per-second rules, respawns, the end of the local player's match, revives
// and the hero unlock tasks.
#include "bots/character_ai.h"
#include "fighter/character_animator.h"
#include "match/game_manager.h"
#include "match/match_interface.h"
#include "match/tool_kit.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/secure_store.h"

namespace match {

using engine::SecureStore;

void GameManager::CompleteTask(int32_t& required, int32_t index, const char* logLine, int32_t& completions) {
    if (index >= 0 && size_t(index) < ToolKit::list.size()) {
        ToolKit::list[size_t(index)] = 1;
    }
    required = 0; // a task completes once
    SecureStore::SetIntArray("list", ToolKit::list);
    SecureStore::SetInt("selected", index);
    engine::Log::Line(logLine);
    ++completions;
}

void GameManager::UpdateTimeRecord() {
    if (MatchInterface* screen = Screen()) {
        screen->ShowClock(playerInfo->startTime);
    }
    for (const auto& record : playerList) {
        if (record->character && record->character->enabled()) {
            record->startTime += 1;
        }
    }
    int32_t message = SecureStore::GetInt("message", 0);
    if (ToolKit::requiredTime != 0 && playerInfo->startTime >= ToolKit::requiredTime) {
        CompleteTask(ToolKit::requiredTime, ToolKit::timeIndex, "Time complete", message);
        SecureStore::SetInt("message", message);
    }
}

void GameManager::UpdateKillRecord() {
    if (isSurvival) {
        return;
    }
    const int32_t kills = SecureStore::GetInt("kills", 0) + 1;
    SecureStore::SetInt("kills", kills);
    int32_t message = SecureStore::GetInt("message", 0);
    if (ToolKit::requiredTotalKills != 0 && kills >= ToolKit::requiredTotalKills) {
        CompleteTask(ToolKit::requiredTotalKills, ToolKit::totalKillsIndex, "Total Kills complete", message);
    }
    if (ToolKit::requiredKills != 0 && playerInfo->kills >= ToolKit::requiredKills) {
        CompleteTask(ToolKit::requiredKills, ToolKit::killsIndex, "Kills complete", message);
    }
    if (ToolKit::requiredScore != 0 && playerInfo->score >= ToolKit::requiredScore) {
        CompleteTask(ToolKit::requiredScore, ToolKit::scoreIndex, "Score complete", message);
    }
    SecureStore::SetInt("message", message);
}

void GameManager::UpdatePlayerSurvival() {
    startTime += 1;
    for (const auto& record : playerList) {
        record->startTime = startTime;
        fighter::CharacterAnimator* fighter = record->character.Get();
        bots::CharacterAI* brain = fighter ? fighter->GetComponent<bots::CharacterAI>() : nullptr;
        if (!brain) {
            continue;
        }
        // Bots resting far from the player are fed so they are a threat when they wake.
        if (startTime % 10 == 0 && !brain->moving) {
            fighter->AddEnergy(engine::Random::Range(50, 100));
            fighter->Pickup();
        }
        if (startTime % 30 == 0) {
            brain->iq += 1;
        }
    }
    if (fakePlayer > 0 && fakePlayer + playerCount > 1) {
        if (SimulatedOpponentFalls(startTime, &engine::Random::Value)) {
            fakePlayer -= 1;
            if (MatchInterface* screen = Screen()) {
                screen->CreateKillInfo("", "", false);
            }
        }
    }
    if (MatchInterface* screen = Screen()) {
        screen->UpdateSurviver();
        screen->UpdateTime();
    }
    if (playerCount + fakePlayer == 1 && !playerInfo->isDead) {
        StartRoutine("EndMatchRoutine", EndMatchRoutine());
    }
}

void GameManager::KillCredited(fighter::CharacterAnimator& killer, const std::string& victim) {
    if (killer.isPlayer && !killer.online) {
        UpdateKillRecord();
    }
    if (isSurvival) {
        playerCount -= 1;
        if (MatchInterface* screen = Screen()) {
            screen->UpdateSurviver();
        }
    }
    KillShown(killer.info->name, victim, killer.IsLocalPlayer());
}

void GameManager::KillShown(const std::string& winner, const std::string& loser, bool isLocalPlayer) {
    UpdateLeaderboard();
    if (MatchInterface* screen = Screen()) {
        screen->CreateKillInfo(winner, loser, isLocalPlayer);
    }
}

bool GameManager::SimulatedOpponentFalls(int32_t second, const std::function<float()>& draw) {
    if (second >= 121) {
        return true;
    }
    if (second >= 21) {
        return draw() > 0.6f;
    }
    if (second >= 6) {
        return draw() > 0.8f;
    }
    return false;
}

void GameManager::SpawnPlayer(fighter::CharacterAnimator& player) {
    if (online) {
        return; // online respawns run through the room's spawn routine
    }
    if (isSurvival) {
        if (player.isPlayer) {
            StartRoutine("EndMatchRoutine", EndMatchRoutine());
        }
        return;
    }
    if (player.IsLocalPlayer()) {
        StartRoutine("EndMatchRoutine", EndMatchRoutine());
    } else {
        StartRoutine("EnemyRoutine", EnemyRoutine(&player));
    }
}

void GameManager::MoveToRandomSpawn(fighter::CharacterAnimator& fighter) {
    if (const auto p = Snap(GetRandomSpawnPos())) {
        fighter.xform->SetPositionAndRotation(*p, engine::Yaw(float(engine::Random::Range(0, 360))));
    }
}

engine::Routine GameManager::EnemyRoutine(fighter::CharacterAnimator* player) {
    const engine::Ref<fighter::CharacterAnimator> fighter(player);
    co_await engine::Wait(3.5f);
    fighter::CharacterAnimator* f = fighter.Get();
    if (!f) {
        co_return;
    }
    MoveToRandomSpawn(*f);
    f->info->Reset(online);
    f->Begin(false);
    const engine::Vec3 p = f->xform->position();
    engine::EventLog::Emit("respawn", {{"who", f->info->name}, {"x", p.x}, {"z", p.z}});
}

engine::Routine GameManager::EndMatchRoutine() {
    co_await engine::Wait(0.3f);
    MatchInterface* screen = Screen();
    if (isSurvival) {
        CancelInvoke("UpdatePlayerSurvival");
        const int32_t place = fakePlayer + playerCount + (playerInfo->isDead ? 1 : 0);
        if (screen) {
            screen->EndMatchSurvival(place, playerInfo->score, playerInfo->startTime, playerInfo->kills,
                                     playerInfo->level);
        }
        co_return;
    }
    if (playerInfo->score == 0 || reviveUsed) {
        if (screen) {
            screen->EndMatch(playerInfo->score, playerInfo->startTime, playerInfo->kills, playerInfo->level);
        }
        co_return;
    }
    engine::EventLog::Emit("revive_offer", {{"who", playerInfo->name}});
    if (screen) {
        screen->OpenRevive();
    }
}

void GameManager::Revive() {
    if (MatchInterface* screen = Screen()) {
        screen->CloseRevive();
    }
    StartRoutine("PlayerRoutine", PlayerRoutine(true));
}

void GameManager::NoRevive() {
    if (MatchInterface* screen = Screen()) {
        screen->CloseRevive();
        screen->EndMatch(playerInfo->score, playerInfo->startTime, playerInfo->kills, playerInfo->level);
    }
}

void GameManager::Restart() {
    if (isSurvival) {
        engine::SceneManager::LoadSceneWithFade("_Scene2", 1.0f, engine::Vec4(0.6f, 0.9f, 0.98f, 1.0f));
        return;
    }
    if (MatchInterface* screen = Screen()) {
        screen->CloseEnd();
    }
    StartRoutine("PlayerRoutine", PlayerRoutine(false));
}

engine::Routine GameManager::PlayerRoutine(bool revive) {
    fighter::CharacterAnimator* player = playerInfo->character.Get();
    if (revive) {
        reviveUsed = true;
        engine::EventLog::Emit("revive", {{"who", playerInfo->name}});
    } else {
        reviveUsed = false;
        if (player) {
            MoveToRandomSpawn(*player);
        }
        playerInfo->Reset(online);
        UpdateLeaderboard();
    }
    co_await engine::Wait(0.3f);
    if (player = playerInfo->character.Get(); !player) {
        co_return;
    }
    player->Begin(revive);
    if (!revive) {
        const engine::Vec3 p = player->xform->position();
        engine::EventLog::Emit("respawn", {{"who", playerInfo->name}, {"x", p.x}, {"z", p.z}});
    }
}

} // namespace match
