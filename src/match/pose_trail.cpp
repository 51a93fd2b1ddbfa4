/*
 * Records the object's position each frame and finds where it stood at an earlier time by blending
 * the two recorded places around that time.
 */
#include "match/pose_trail.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace match {

void PoseTrail::LateUpdate() {
    Keep(world().time(), transform().position());
}

void PoseTrail::Keep(double t, engine::Vec3 position) {
    if (!m_places.empty() && engine::SqrMagnitude(position - m_places.back().position) > kJump * kJump) {
        m_places.clear();
    }
    m_places.push_back(Place{t, position});
    // Testing the second place rather than the first leaves one place older than the cutoff, so a
    // look-up a full kSeconds back still falls between two places.
    while (m_places.size() > 2 && m_places[1].time < t - kSeconds) {
        m_places.pop_front();
    }
}

engine::Vec3 PoseTrail::At(double t) const {
    if (m_places.empty()) {
        return transform().position();
    }
    if (t <= m_places.front().time) {
        return m_places.front().position;
    }
    for (size_t i = 1; i < m_places.size(); ++i) {
        const Place& b = m_places[i];
        if (t <= b.time) {
            const Place& a = m_places[i - 1];
            const double span = b.time - a.time;
            const float k = span > 0.0 ? float((t - a.time) / span) : 1.0f;
            return glm::mix(a.position, b.position, k);
        }
    }
    return m_places.back().position;
}

} // namespace match
