#pragma once

#include "platform/core/math.h"

#include <vector>

namespace engine {

class GameObject;
class Transform;

/// Hears every change of the transforms it watches: their local values, their object's layer, a new
/// parent or a new component on their object, their destruction. A transform has at most one watcher (the
/// physics world watches what its still colliders hang from), so the game's many writes to unwatched
/// transforms cost one test.
class TransformWatcher {
public:
    virtual ~TransformWatcher() = default;
    /// A local value or the object's layer changed.
    virtual void TransformChanged(Transform& transform) = 0;
    /// The transform went under another parent, or its object got a component: what hangs from it may
    /// move, or hang, differently now.
    virtual void HierarchyChanged(Transform& transform) = 0;
    /// The transform is being destroyed; the watcher must forget it.
    virtual void TransformGone(Transform& transform) = 0;
};

/// Position, rotation and scale of a scene object relative to its parent, and its place in the hierarchy.
/// Every GameObject owns exactly one; it lives and dies with its object.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    GameObject& gameObject() const { return m_owner; }

    /// Relative to the parent. Writes go through the setters so a watcher hears of them.
    const Vec3& localPosition() const { return m_localPosition; }
    const Quat& localRotation() const { return m_localRotation; }
    const Vec3& localScale() const { return m_localScale; }
    void SetLocalPosition(Vec3 position) {
        m_localPosition = position;
        Changed();
    }
    void SetLocalRotation(Quat rotation) {
        m_localRotation = rotation;
        Changed();
    }
    void SetLocalScale(Vec3 scale) {
        m_localScale = scale;
        Changed();
    }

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

    /// The one watcher of this transform, or nullptr; set and cleared by the watcher itself.
    TransformWatcher* watcher() const { return m_watcher; }
    void SetWatcher(TransformWatcher* watcher) { m_watcher = watcher; }

private:
    friend class World;
    friend class GameObject;

    /// Tells the watcher that something it reads from this object changed: a local value, the layer.
    void Changed() {
        if (m_watcher) {
            m_watcher->TransformChanged(*this);
        }
    }
    void Restructured() {
        if (m_watcher) {
            m_watcher->HierarchyChanged(*this);
        }
    }

    GameObject& m_owner;
    TransformWatcher* m_watcher = nullptr;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

} // namespace engine
