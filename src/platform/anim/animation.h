#pragma once

#include "platform/core/frame.h"

#include <cstddef>
#include <vector>

namespace engine {

class Animator;
class World;

/// Advances every live Animator of a world in the animation phase, in the order they became live, with the
/// frame's scaled delta time. Created in a world the first time an Animator there becomes live.
class Animation : public System {
public:
    /// The world's animation system, added to it when missing.
    static Animation& For(World& world);

    /// Called by Animator when it becomes live / stops being live; the list is safe to change while it is walked.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t animatorCount() const { return m_count; }

    void Advance(float dt) override;

private:
    std::vector<Animator*> m_animators; ///< holes (nullptr) while walking, compacted after
    size_t m_count = 0;
    bool m_walking = false;
};

} // namespace engine
