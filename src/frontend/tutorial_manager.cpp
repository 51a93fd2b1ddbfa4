/*
 * Plays a scripted lesson with two agent-driven fighters, as three timed routines that start one
 * another: a throw, a walk over the dropped weapon, then a roll. Reset puts the fighters back and
 * starts the first step, and Close stops whatever is running. The steps share `index`, which picks
 * the page image, and the stored "play" count decides whether the lesson repeats or leads into the
 * first match.
 */
#include "frontend/tutorial_manager.h"

#include "bots/tutorial_ai.h"
#include "fighter/character_animator.h"
#include "frontend/main_menu.h"
#include "frontend/profile.h"
#include "match/game_manager.h"
#include "platform/camera/camera.h"
#include "platform/camera/follow_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/object_pool.h"
#include "platform/text/format.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"

namespace frontend {
namespace {

void Show(engine::GameObject* go, bool on) {
    if (go) {
        go->SetActive(on);
    }
}

void WalkTo(bots::TutorialAI& who, engine::Vec3 target) {
    if (engine::NavMeshAgent* agent = who.agent()) {
        agent->SetDestination(target);
    }
}

void SetAgentSpeed(bots::TutorialAI& who, float speed) {
    if (engine::NavMeshAgent* agent = who.agent()) {
        agent->SetSpeed(speed);
    }
}

} // namespace

void TutorialManager::Awake() {
    if (cam && player) {
        if (auto* follow = cam->GetComponent<engine::FollowCamera>()) {
            follow->SetTarget(&player->transform());
        }
    }
    // The first run cannot be closed: it ends by starting the first match.
    if (Profile::GetInt("play") == 0) {
        Show(closeButton, false);
    }
}

// Starts the lesson from the beginning, also in the middle of a run. The camera is switched on
// because Close switches it off, and the old steps are stopped before Step1 starts so that two
// runs never drive the same fighters.
void TutorialManager::Reset() {
    if (cam) {
        cam->SetEnabled(true);
    }
    DespawnAll();
    for (auto [who, point] : {std::pair{player, p1}, std::pair{enemy, p2}}) {
        if (who && point) {
            who->Reset();
            Place(*who, *point);
        }
    }
    StopSteps();
    StartRoutine("Step1", Step1());
    for (engine::GameObject* image : images) {
        Show(image, false);
    }
    if (page) {
        page->gameObject().SetActive(false);
    }
    Show(rollButton, false);
    Show(attackButton, false);
}

// `index` counts from 0 and the label from 1: index 1 of 3 images shows the second image and
// "2/3".
void TutorialManager::ShowPage() {
    for (size_t i = 0; i < images.size(); ++i) {
        Show(images[i], int32_t(i) == index);
    }
    if (page) {
        page->gameObject().SetActive(true);
        page->text = engine::FormatText("{0}/{1}", index + 1, int32_t(images.size()));
    }
}

void TutorialManager::Close() {
    DespawnAll();
    if (cam) {
        cam->SetEnabled(false);
    }
    Show(player ? &player->gameObject() : nullptr, false);
    Show(enemy ? &enemy->gameObject() : nullptr, false);
    StopSteps();
}

// Assumes that both fighters are set; the walk points are optional. The attack flags are raised
// and lowered on a timer, so the delays must leave the throw enough time to land before the player
// walks on.
engine::Routine TutorialManager::Step1() {
    enemy->attack = false;
    co_await engine::Wait(step1StartDelay);
    index = 0;
    ShowPage();
    Show(attackButton, true);
    enemy->attack = true;
    if (p3) {
        WalkTo(*enemy, p3->position());
    }
    co_await engine::Wait(step1AttackDelay);
    player->attack = true;
    co_await engine::Wait(step1PickDelay);
    // The player's throw has felled the enemy: walk over the weapon it dropped.
    player->attack = false;
    // The goal lies 2.1 units beyond the enemy along the player's facing, so the player crosses
    // the enemy's spot instead of stopping at it.
    WalkTo(*player, enemy->transform().position() + 2.1f * player->transform().forward());
    index += 1;
    ShowPage();
    Show(attackButton, false);
    StartRoutine("Step2", Step2());
}

engine::Routine TutorialManager::Step2() {
    co_await engine::Wait(step2StartDelay);
    if (p5) {
        WalkTo(*player, p5->position());
    }
    // Step3 runs alongside the rest of this routine: its roll delay and the move delay below count
    // from the same moment, so changing one shifts the roll against the enemy's new attack.
    StartRoutine("Step3", Step3());
    co_await engine::Wait(step2MoveDelay);
    enemy->Reset();
    enemy->character->ActivateRage();
    if (p4) {
        if (engine::NavMeshAgent* agent = enemy->agent()) {
            agent->Warp(p4->position());
        }
    }
    if (p2) {
        WalkTo(*enemy, p2->position());
    }
    // The raging enemy's throws pass through the player, which the roll is there to show.
    player->character->body->SetActive(false);
}

engine::Routine TutorialManager::Step3() {
    index += 1;
    ShowPage();
    Show(rollButton, true);
    co_await engine::Wait(step3RollDelay);
    // The speed goes up 0.05 seconds before the roll flag, and both drop back together 0.3 seconds
    // after the flag is set.
    SetAgentSpeed(*player, 10.0f);
    co_await engine::Wait(0.05f);
    player->roll = true;
    co_await engine::Wait(0.3f);
    player->roll = false;
    SetAgentSpeed(*player, 4.0f);
    co_await engine::Wait(2.5f);
    // On a replay the lesson loops until it is closed. On the first run it waits one more second,
    // records the play and hands over to the arena.
    if (Profile::GetInt("play") != 0) {
        Reset();
        co_return;
    }
    co_await engine::Wait(1.0f);
    // Stored before the match starts, so the next Awake leaves the close button visible.
    Profile::SetInt("play", 1);
    Close();
    Show(closeButton, true);
    if (MainMenu* menu = MainMenu::Instance) {
        if (menu->guidePopup) {
            menu->guidePopup->Close();
        }
        menu->PlayArenaMode();
    }
}

// All three names are needed, since Step2 and Step3 can be running together.
void TutorialManager::StopSteps() {
    StopRoutine("Step1");
    StopRoutine("Step2");
    StopRoutine("Step3");
}

void TutorialManager::DespawnAll() {
    if (const match::GameManager* gm = match::GameManager::Instance) {
        if (gm->pool) {
            gm->pool->DespawnAll();
        }
    }
}

// Warp moves an agent at once, with no walk to the point. It takes a position only, so the
// rotation is set separately in both cases.
void TutorialManager::Place(bots::TutorialAI& who, const engine::Transform& point) {
    if (engine::NavMeshAgent* agent = who.agent()) {
        agent->Warp(point.position());
    } else {
        who.transform().SetLocalPosition(point.position());
    }
    who.transform().SetLocalRotation(point.rotation());
}

} // namespace frontend
