/*
 * Decides what each second of a match changes, what a kill counts for and what follows a death.
 * Its state lives in the GameManager it is given, whose playerInfo must be set before the clocks
 * start. A death goes through SpawnPlayer, which starts a routine by name: EnemyRoutine brings a
 * bot back, while EndMatchRoutine offers a revive or shows the result, after which Revive,
 * NoRevive or Restart carries on. Screen() may be null, and the rules then run on without one.
 */
#include "match/match_rules.h"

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

// `required` and `completions` refer to the caller's values: zeroing the first makes the caller's
// `!= 0` test fail from then on, and the second lets several tasks add to one counter. An index
// outside the list marks nothing, yet the task still counts as complete.
void MatchRules::CompleteTask(int32_t& required, int32_t index, const char* logLine, int32_t& completions) {
    if (index >= 0 && size_t(index) < ToolKit::list.size()) {
        ToolKit::list[size_t(index)] = 1;
    }
    required = 0; // a task completes once
    SecureStore::SetIntArray("list", ToolKit::list);
    SecureStore::SetInt("selected", index);
    engine::Log::Line(logLine);
    ++completions;
}

// The screen gets the value from before this second is added: at 41 it shows 41, then the record
// moves to 42.
void MatchRules::UpdateTimeRecord() {
    if (MatchInterface* screen = gm.Screen()) {
        screen->ShowClock(gm.playerInfo->startTime);
    }
    // Time stands still for a record whose character is gone or disabled.
    for (const auto& record : gm.playerList) {
        if (record->character && record->character->enabled()) {
            record->startTime += 1;
        }
    }
    int32_t message = SecureStore::GetInt("message", 0);
    if (ToolKit::requiredTime != 0 && gm.playerInfo->startTime >= ToolKit::requiredTime) {
        CompleteTask(ToolKit::requiredTime, ToolKit::timeIndex, "Time complete", message);
        SecureStore::SetInt("message", message);
    }
}

void MatchRules::UpdateKillRecord() {
    if (gm.isSurvival) {
        return;
    }
    // This total is kept in the store and compared with requiredTotalKills; requiredKills is held
    // against the player's current record instead.
    const int32_t kills = SecureStore::GetInt("kills", 0) + 1;
    SecureStore::SetInt("kills", kills);
    // One copy of the counter passes through the three tests and is stored once at the end:
    // starting from 2, a kill that completes two tasks stores 4.
    int32_t message = SecureStore::GetInt("message", 0);
    if (ToolKit::requiredTotalKills != 0 && kills >= ToolKit::requiredTotalKills) {
        CompleteTask(ToolKit::requiredTotalKills, ToolKit::totalKillsIndex, "Total Kills complete", message);
    }
    if (ToolKit::requiredKills != 0 && gm.playerInfo->kills >= ToolKit::requiredKills) {
        CompleteTask(ToolKit::requiredKills, ToolKit::killsIndex, "Kills complete", message);
    }
    if (ToolKit::requiredScore != 0 && gm.playerInfo->score >= ToolKit::requiredScore) {
        CompleteTask(ToolKit::requiredScore, ToolKit::scoreIndex, "Score complete", message);
    }
    SecureStore::SetInt("message", message);
}

void MatchRules::UpdatePlayerSurvival() {
    gm.startTime += 1;
    for (const auto& record : gm.playerList) {
        record->startTime = gm.startTime;
        fighter::CharacterAnimator* fighter = record->character.Get();
        bots::CharacterAI* brain = fighter ? fighter->GetComponent<bots::CharacterAI>() : nullptr;
        if (!brain) {
            continue;
        }
        // Bots resting far from the player are fed so they are a threat when they wake.
        if (gm.startTime % 10 == 0 && !brain->moving) {
            fighter->AddEnergy(engine::Random::Range(50, 100));
            fighter->Pickup();
        }
        if (gm.startTime % 30 == 0) {
            brain->iq += 1;
        }
    }
    // A simulated opponent falls only while more than one contestant is left, so chance alone
    // can't bring the total down to 0.
    if (gm.fakePlayer > 0 && gm.fakePlayer + gm.playerCount > 1) {
        if (SimulatedOpponentFalls(gm.startTime, &engine::Random::Value)) {
            gm.fakePlayer -= 1;
            if (MatchInterface* screen = gm.Screen()) {
                screen->CreateKillInfo("", "", false);
            }
        }
    }
    if (MatchInterface* screen = gm.Screen()) {
        screen->UpdateSurviver();
        screen->UpdateTime();
    }
    // Kills credited between ticks are noticed here, at the next one. EndMatchRoutine cancels this
    // tick after 0.3 s, before another second has passed, so the win is started once.
    if (gm.playerCount + gm.fakePlayer == 1 && !gm.playerInfo->isDead) {
        gm.StartRoutine("EndMatchRoutine", EndMatchRoutine());
    }
}

void MatchRules::KillCredited(fighter::CharacterAnimator& killer, const std::string& victim) {
    if (killer.isPlayer && !killer.online) {
        UpdateKillRecord();
    }
    if (gm.isSurvival) {
        gm.playerCount -= 1;
        if (MatchInterface* screen = gm.Screen()) {
            screen->UpdateSurviver();
        }
    }
    KillShown(killer.info->name, victim, killer.IsLocalPlayer());
}

void MatchRules::KillShown(const std::string& winner, const std::string& loser, bool isLocalPlayer) {
    gm.UpdateLeaderboard();
    if (MatchInterface* screen = gm.Screen()) {
        screen->CreateKillInfo(winner, loser, isLocalPlayer);
    }
}

// Testing the latest stretch first lets each test name only its lower bound. With uniform draws
// about 3 fall in seconds 6 to 20 (15 x 0.2) and about 40 in seconds 21 to 120 (100 x 0.4).
bool MatchRules::SimulatedOpponentFalls(int32_t second, const std::function<float()>& draw) {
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

// In Survival a fallen bot stays out and only a player's death ends the match. In Arena the local
// player goes to the end of the match, and everyone else respawns.
void MatchRules::SpawnPlayer(fighter::CharacterAnimator& player) {
    if (gm.online) {
        gm.StartRoutine("OnlineSpawnRoutine", gm.OnlineSpawnRoutine(&player));
        return;
    }
    if (gm.isSurvival) {
        if (player.isPlayer) {
            gm.StartRoutine("EndMatchRoutine", EndMatchRoutine());
        }
        return;
    }
    if (player.IsLocalPlayer()) {
        gm.StartRoutine("EndMatchRoutine", EndMatchRoutine());
    } else {
        gm.StartRoutine("EnemyRoutine", EnemyRoutine(&player));
    }
}

// When no valid ground is found the fighter keeps its position and heading.
void MatchRules::MoveToRandomSpawn(fighter::CharacterAnimator& fighter) {
    if (const auto p = GameManager::Snap(gm.GetRandomSpawnPos())) {
        fighter.xform->SetPositionAndRotation(*p, engine::Yaw(float(engine::Random::Range(0, 360))));
    }
}

// The fighter may be destroyed during the wait, so it is held through a Ref and looked up again
// afterwards.
engine::Routine MatchRules::EnemyRoutine(fighter::CharacterAnimator* player) {
    const engine::Ref<fighter::CharacterAnimator> fighter(player);
    co_await engine::Wait(3.5f);
    fighter::CharacterAnimator* f = fighter.Get();
    if (!f) {
        co_return;
    }
    MoveToRandomSpawn(*f);
    f->info->Reset(gm.online);
    f->Begin(false);
    const engine::Vec3 p = f->xform->position();
    engine::EventLog::Emit("respawn", {{"who", f->info->name}, {"x", p.x}, {"z", p.z}});
}

engine::Routine MatchRules::EndMatchRoutine() {
    co_await engine::Wait(0.3f);
    MatchInterface* screen = gm.Screen();
    if (gm.isSurvival) {
        gm.CancelInvoke("UpdatePlayerSurvival");
        // A dead player ranks just behind those still standing: with 3 fighters and 4 simulated
        // opponents left the place is 8. A living winner gets 0 + 1 + 0 = 1.
        const int32_t place = gm.fakePlayer + gm.playerCount + (gm.playerInfo->isDead ? 1 : 0);
        if (screen) {
            screen->EndMatchSurvival(place, gm.playerInfo->score, gm.playerInfo->startTime, gm.playerInfo->kills,
                                     gm.playerInfo->level);
        }
        co_return;
    }
    // A revive is offered once per run, and only if there is a score to keep.
    if (gm.playerInfo->score == 0 || gm.reviveUsed) {
        if (screen) {
            screen->EndMatch(gm.playerInfo->score, gm.playerInfo->startTime, gm.playerInfo->kills,
                             gm.playerInfo->level);
        }
        co_return;
    }
    engine::EventLog::Emit("revive_offer", {{"who", gm.playerInfo->name}});
    if (screen) {
        screen->OpenRevive();
    }
}

void MatchRules::Revive() {
    if (MatchInterface* screen = gm.Screen()) {
        screen->CloseRevive();
    }
    gm.StartRoutine("PlayerRoutine", PlayerRoutine(true));
}

void MatchRules::NoRevive() {
    if (MatchInterface* screen = gm.Screen()) {
        screen->CloseRevive();
        screen->EndMatch(gm.playerInfo->score, gm.playerInfo->startTime, gm.playerInfo->kills, gm.playerInfo->level);
    }
}

void MatchRules::Restart() {
    if (gm.isSurvival) {
        engine::SceneManager::LoadSceneWithFade("_Scene2", 1.0f, engine::Vec4(0.6f, 0.9f, 0.98f, 1.0f));
        return;
    }
    if (MatchInterface* screen = gm.Screen()) {
        screen->CloseEnd();
    }
    gm.StartRoutine("PlayerRoutine", PlayerRoutine(false));
}

// A revive keeps the position and the record and spends the offer; a restart moves the player,
// clears the record and makes the offer available again.
engine::Routine MatchRules::PlayerRoutine(bool revive) {
    fighter::CharacterAnimator* player = gm.playerInfo->character.Get();
    if (revive) {
        gm.reviveUsed = true;
        engine::EventLog::Emit("revive", {{"who", gm.playerInfo->name}});
    } else {
        gm.reviveUsed = false;
        if (player) {
            MoveToRandomSpawn(*player);
        }
        gm.playerInfo->Reset(gm.online);
        gm.UpdateLeaderboard();
    }
    co_await engine::Wait(0.3f);
    // Looked up afresh, because the pointer from before the wait may no longer be valid.
    if (player = gm.playerInfo->character.Get(); !player) {
        co_return;
    }
    player->Begin(revive);
    if (!revive) {
        const engine::Vec3 p = player->xform->position();
        engine::EventLog::Emit("respawn", {{"who", gm.playerInfo->name}, {"x", p.x}, {"z", p.z}});
    }
}

} // namespace match
