#pragma once

#include "platform/core/component.h"

namespace fighter {

class CharacterAnimator;

/// The ring round the local player's feet with an arrow the way it faces, so the player finds its own
/// fighter at a glance in a crowd. On every fighter; built only under the local player's, once its role
/// is known (online roles are set after the fighter is made).
class PlayerMarker : public engine::Component {
public:
    /// The marker's object once built; none on every other fighter.
    engine::GameObject* marker() const { return m_marker; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Build();

    CharacterAnimator* m_fighter = nullptr;
    engine::GameObject* m_marker = nullptr;
};

} // namespace fighter
