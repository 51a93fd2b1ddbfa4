#pragma once

#include "platform/core/component.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

namespace frontend {

/// The logo's entrance, each time it is shown: the animation state "Enter" when the logo has an animation
/// controller, otherwise a grow-in of its title over `enterSeconds`.
class UILogo : public engine::Component {
public:
    engine::Text* title = nullptr;
    float enterSeconds = 0.6f;
    float startScale = 0.6f;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Animator* m_animator = nullptr;
    float m_shown = -1.0f; ///< seconds since the entrance began; negative once it is done
};

} // namespace frontend
