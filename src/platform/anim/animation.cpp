/*
 * Keeps the world's live animators in a list and ticks them once a frame, while their events may
 * add or remove entries.
 */
#include "platform/anim/animation.h"

#include "platform/anim/animator.h"
#include "platform/core/world.h"

#include <algorithm>

namespace engine {

Animation& Animation::For(World& world) {
    return world.EnsureSystem<Animation>();
}

void Animation::Add(Animator& animator) {
    ENGINE_ASSERT(std::find(m_animators.begin(), m_animators.end(), &animator) == m_animators.end(),
                  "Animator added twice");
    m_animators.push_back(&animator);
    ++m_count;
}

void Animation::Remove(Animator& animator) {
    auto it = std::find(m_animators.begin(), m_animators.end(), &animator);
    if (it == m_animators.end()) {
        return;
    }
    --m_count;
    // Erasing during the walk would shift the later animators and make Advance skip one, so the
    // slot is blanked and dropped afterwards.
    if (m_walking) {
        *it = nullptr;
    } else {
        m_animators.erase(it);
    }
}

void Animation::Advance(float dt) {
    m_walking = true;
    // Animators that become live during the walk (an event activating an object) start with the next frame.
    const size_t n = m_animators.size();
    // Walked by index because Add may reallocate the vector meanwhile.
    for (size_t i = 0; i < n; ++i) {
        if (Animator* a = m_animators[i]) {
            a->Tick(dt);
        }
    }
    m_walking = false;
    std::erase(m_animators, nullptr);
}

} // namespace engine
