/*
 * Chooses on each enable between the animator's state and a hand-made tween, with m_shown as both
 * the tween's clock and its on/off switch: Update returns at once while it is negative.
 */
#include "frontend/ui_logo.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"

#include <algorithm>

namespace frontend {

void UILogo::Awake() {
    m_animator = GetComponent<engine::Animator>();
}

void UILogo::OnEnable() {
    if (m_animator && m_animator->controller()) {
        m_animator->Play("Enter", -1, 0.0f);
        return;
    }
    m_shown = 0.0f;
}

void UILogo::Update() {
    if (m_shown < 0.0f || !title) {
        return;
    }
    m_shown += gameObject().world().unscaledDeltaTime();
    const float t = std::clamp(m_shown / enterSeconds, 0.0f, 1.0f);
    // Ease out: quick at first, settling at full size.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    // Halfway through, t = 0.5 gives eased = 0.75, so a startScale of 0.6 shows the title at 0.9.
    title->transform().SetLocalScale(engine::Vec3(startScale + (1.0f - startScale) * eased));
    title->color.w = eased;
    if (t >= 1.0f) {
        m_shown = -1.0f;
    }
}

} // namespace frontend
