/*
 * Works out world poses by composing local values up the parent chain, and converts world values
 * back to local ones for the setters. No world value is cached, so a read costs one step per
 * ancestor and follows a parent's move without any update. The world setters end in the local
 * setters, which is where a watcher hears of the change. SetParent also keeps the world's root
 * list and the parents' child lists in step with m_parent.
 */
#include "platform/core/transform.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {
namespace {

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Scale is treated per axis without skew, which is all the game's hierarchies use.
Pose WorldPose(const Transform& t) {
    if (!t.parent()) {
        return {t.localPosition(), t.localRotation(), t.localScale()};
    }
    const Pose p = WorldPose(*t.parent());
    // With a parent at (10, 0, 0), scale 2 and no rotation, local (2, 0, 0) gives 10 + 2 * 2 = 14
    // on x.
    return {p.position + p.rotation * (p.scale * t.localPosition()), p.rotation * t.localRotation(),
            p.scale * t.localScale()};
}

// An axis with zero scale has no inverse; it yields 0 instead of an infinity or NaN that would
// spread into the local position.
Vec3 SafeDivide(Vec3 v, Vec3 s) {
    return {s.x != 0.0f ? v.x / s.x : 0.0f, s.y != 0.0f ? v.y / s.y : 0.0f, s.z != 0.0f ? v.z / s.z : 0.0f};
}

} // namespace

Transform::~Transform() {
    if (m_watcher) {
        m_watcher->TransformGone(*this);
    }
}

Vec3 Transform::position() const {
    if (!m_parent) {
        return m_localPosition;
    }
    const Pose p = WorldPose(*m_parent);
    return p.position + p.rotation * (p.scale * m_localPosition);
}

void Transform::GetPositionAndRotation(Vec3& position, Quat& rotation) const {
    const Pose p = WorldPose(*this);
    position = p.position;
    rotation = p.rotation;
}

Quat Transform::rotation() const {
    Quat r = m_localRotation;
    for (const Transform* t = m_parent; t; t = t->m_parent) {
        r = t->m_localRotation * r;
    }
    return r;
}

void Transform::SetPosition(Vec3 world) {
    if (!m_parent) {
        SetLocalPosition(world);
        return;
    }
    const Pose p = WorldPose(*m_parent);
    SetLocalPosition(SafeDivide(glm::inverse(p.rotation) * (world - p.position), p.scale));
}

void Transform::SetRotation(Quat world) {
    // Normalized because rounding in the product would otherwise build up over repeated writes.
    SetLocalRotation(m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * world) : world);
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rot) {
    SetPosition(world);
    SetRotation(rot);
}

Mat4 Transform::localToWorldMatrix() const {
    const Pose p = WorldPose(*this);
    return glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) * glm::scale(Mat4(1.0f), p.scale);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Pose p = WorldPose(*this);
    return p.position + p.rotation * (p.scale * local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Pose p = WorldPose(*this);
    return SafeDivide(glm::inverse(p.rotation) * (world - p.position), p.scale);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) {
        return;
    }
    ENGINE_ASSERT(!parent || !parent->IsChildOf(*this), "an object cannot become a child of its own descendant");
    // Read before m_parent changes, as both are computed through the old parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    World& world = m_owner.world();
    std::vector<GameObject*>& roots = world.m_roots;
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        auto it = std::find(roots.begin(), roots.end(), &m_owner);
        if (it != roots.end()) {
            roots.erase(it);
        }
    }
    m_parent = parent;
    Restructured();
    if (parent) {
        parent->m_children.push_back(this);
    } else {
        roots.push_back(&m_owner);
    }
    if (worldPositionStays) {
        // The position is solved from the new parent's pose; the local scale stays as it was, so
        // the world scale can change.
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    // Last, because activation is derived from the new parent link.
    world.RefreshActivation(m_owner);
}

} // namespace engine
