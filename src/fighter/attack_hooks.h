#pragma once

#include "platform/anim/state_behaviour.h"

namespace fighter {

/// State hook on the state that starts a throw: tells the model's fighter that the attack has begun.
class OnAttack : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, int layer) override;
};

/// State hook on the state entered after a throw: tells the model's fighter that the attack is over.
class ExitAttack : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, int layer) override;
};

/// Registers both hooks under their names, so animation controllers can attach them.
void RegisterAttackHooks();

} // namespace fighter
