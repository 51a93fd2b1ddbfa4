/*
 * Turns animation state changes into attack calls on the fighter. On entering its state, each hook
 * looks for the player model on the animator's object and follows its link to the fighter, so the
 * hooks hold no state of their own.
 */
#include "fighter/attack_hooks.h"

#include "fighter/character_animator.h"
#include "fighter/player_model.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"

#include <memory>

namespace fighter {
namespace {

// Menu models have no fighter: then the hooks do nothing.
CharacterAnimator* FighterOf(engine::Animator& animator) {
    PlayerModel* model = animator.GetComponent<PlayerModel>();
    return model ? model->character : nullptr;
}

} // namespace

void OnAttack::OnStateEnter(engine::Animator& animator, int) {
    if (CharacterAnimator* fighter = FighterOf(animator)) {
        fighter->AttackStart();
    }
}

void ExitAttack::OnStateEnter(engine::Animator& animator, int) {
    if (CharacterAnimator* fighter = FighterOf(animator)) {
        fighter->AttackEnd();
    }
}

void RegisterAttackHooks() {
    // The factory builds a new hook on each call, and the caller owns it through the unique
    // pointer.
    engine::Animator::RegisterBehaviour("OnAttack", [] { return std::make_unique<OnAttack>(); });
    engine::Animator::RegisterBehaviour("ExitAttack", [] { return std::make_unique<ExitAttack>(); });
}

} // namespace fighter
