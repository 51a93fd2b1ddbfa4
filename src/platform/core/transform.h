#pragma once

#include "platform/core/math.h"

#include <vector>

namespace engine {

class GameObject;

/// Position, rotation and scale of a scene object relative to its parent, and its place in the hierarchy.
/// Every GameObject owns exactly one; it lives and dies with its object.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    Vec3 localPosition{0.0f};
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale{1.0f};

    /// World-space position and rotation (computed through the parents on every call).
    Vec3 position() const;
    Quat rotation() const;
    /// Both world values in one walk of the parents (the rotation may differ from rotation() in the last bit).
    void GetPositionAndRotation(Vec3& position, Quat& rotation) const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetPositionAndRotation(Vec3 world, Quat rotation);

    Vec3 forward() const { return Forward(rotation()); }
    Vec3 right() const { return Right(rotation()); }
    Vec3 up() const { return Up(rotation()); }

    /// Local-to-world matrix including scale.
    Mat4 localToWorldMatrix() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return m_parent; }
    /// Children in order; valid until the hierarchy changes, do not store.
    const std::vector<Transform*>& children() const { return m_children; }
    int childCount() const { return int(m_children.size()); }
    Transform* GetChild(int i) const { return m_children[size_t(i)]; }

    /// Moves this object under `parent` (nullptr: to the scene root). With `worldPositionStays` the world
    /// position and rotation are kept; otherwise the local values are. Activation in the hierarchy follows.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class World;
    GameObject& m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

} // namespace engine
