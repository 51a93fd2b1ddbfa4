/*
 * Feeds a demo fighter input from flags that a script sets. Awake ties together the fighter, the
 * record held here and the model, and Reset puts them back to their starting state. Motion belongs
 * to the navigation agent, whose velocity GetSpeed reports.
 */
#include "bots/tutorial_ai.h"

#include "fighter/character_animator.h"
#include "fighter/character_motor.h"
#include "fighter/player_model.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace bots {

void TutorialAI::Awake() {
    xform = &transform();
    character = GetComponent<fighter::CharacterAnimator>();
    motor = GetComponent<fighter::CharacterMotor>();
    SetAgent(GetComponent<engine::NavMeshAgent>());
    if (character) {
        // The fighter points into this component, so the record lasts only as long as the
        // component does.
        character->info = &record;
        character->isTutorial = true;
    }
    // The link runs both ways and is made only here, so `model` has to be set before Awake runs.
    if (character && model) {
        character->model = model;
        model->character = character;
    }
}

void TutorialAI::Reset() {
    // Active first: a demo fighter hidden by the tutorial's close comes back whole.
    gameObject().SetActive(true);
    attack = false;
    roll = false;
    character->bullet = 1;
    character->maxLevel = 8;
    if (engine::Animator* anim = model->animator) {
        anim->SetLayerWeight(1, 1.0f);
        anim->SetBool("Armed", true);
        anim->Play("Armed", 0, 0.0f);
    }
    for (engine::GameObject* marker :
         {model->hitHeadFront, model->hitHeadBack, model->hitBodyFront, model->hitBodyBack}) {
        if (marker) {
            marker->SetActive(false);
        }
    }
    if (model->attackRoot) {
        model->attackRoot->SetActive(true);
    }
    character->SetEnabled(true);
    if (motor) {
        motor->SetEnabled(true);
    }
    if (character->collider) {
        character->collider->SetEnabled(true);
    }
    character->body->SetActive(true);
    if (engine::NavMeshAgent* nav = agent()) {
        // Lets the agent drive position and heading again, whatever the last run left switched
        // off.
        nav->updatePosition = true;
        nav->updateRotation = true;
    }
    character->DeactivateRage();
}

bool TutorialAI::GetAttackDown() {
    return attack || (character && character->isRage);
}

float TutorialAI::GetSpeed() {
    const engine::NavMeshAgent* nav = agent();
    return nav ? glm::length(nav->velocity()) : 0.0f;
}

} // namespace bots
