#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btBroadphaseProxy;
class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// Base of every collider. A collider exists in the physics world only while it is enabled and its object
/// is active in the hierarchy, and only when the World has a PhysicsWorld system at that moment. It follows
/// its object's world position and rotation (scale is not applied: sizes are in world units) and filters by
/// its object's layer, both read again at the physics step or query after they change. Its own fields
/// change through setters, which tell the physics world: a step reads only the colliders told of a change.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// A trigger reports overlaps (OnTriggerEnter) and is never slid along by character controllers.
    bool isTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger) { SetField(m_isTrigger, trigger); }
    /// Offset of the shape from the object's origin, in the object's rotated frame, units.
    Vec3 center() const { return m_center; }
    void SetCenter(Vec3 center) { SetField(m_center, center); }

    /// The object's physics layer (0 to 31).
    int layer() const;
    /// The nearest Rigidbody on this object or a parent, or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// Order of creation among all colliders of the process; queries and contacts are sorted by it.
    uint64_t serial() const { return m_serial; }
    /// True while the collider is in the physics world.
    bool inWorld() const { return m_physics != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Builds the shape, centred on the origin, from the current field values, or returns nullptr (after a
    /// log line) when the values make no shape. Called when the collider enters the physics world and
    /// when its ShapeKey changes.
    virtual std::unique_ptr<btCollisionShape> MakeShape() = 0;
    /// The field values the shape is built from; when they change the physics world builds it again.
    virtual Vec4 ShapeKey() const = 0;

    /// Sets one of the collider's own fields; a new value has the physics world read the collider again.
    template <class T> void SetField(T& field, T value) {
        if (field != value) {
            field = value;
            FieldsChanged();
        }
    }

    /// The physics world this collider is in, or nullptr.
    PhysicsWorld* physics() const { return m_physics; }
    /// Its shape while in the physics world, or nullptr.
    const btCollisionShape* shape() const { return m_shape.get(); }

private:
    friend class PhysicsWorld;
    friend class QueryIndex;
    friend class PairIndex;
    friend class PairCache;

    void FieldsChanged();

    bool m_isTrigger = false;
    Vec3 m_center{0.0f};
    uint64_t m_serial = 0;
    PhysicsWorld* m_physics = nullptr;
    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btCollisionObject> m_object;
    // Its twin in the solid world, while it is a non-trigger that does not move.
    std::unique_ptr<btCollisionObject> m_solid;
    // What the physics world last saw, to notice moves, layer and trigger changes and movers appearing.
    Vec3 m_syncedPosition{0.0f};
    Quat m_syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 m_syncedCenter{0.0f};
    // The local values the synced pose was last read from, its object's and (for a child of a root) its
    // parent's: while they hold, the pose holds, and a still collider costs compares instead of a walk
    // through its parents. Deeper objects are always read in full.
    struct PoseSource {
        const Transform* parent = nullptr;
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 parentPosition{0.0f};
        Quat parentRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 parentScale{1.0f};
        bool known = false;
    } m_poseSource;
    Vec4 m_shapeKey{0.0f};
    int m_syncedLayer = 0;
    int m_indexLayer = 0;           // the layer its query index entry is filed under
    mutable size_t m_indexSlot = 0; // where its entry was last seen in that list; entries shift, so a hint
    bool m_syncedTrigger = false;
    bool m_moves = false;
    // A collider watches its object's transform and every parent's; any write to them or to its own fields
    // since it was last read sets this and files it in the physics world's list of touched colliders, so a
    // collider nobody moved costs the step nothing.
    bool m_touched = false;
    std::vector<Transform*> m_watching;
    bool m_restructured = false;    // in the physics world's list of colliders whose hierarchy changed
    bool m_broadphaseStale = false; // left its broadphase bounds since the step last looked for its pairs
    // Its shape's bounds grown by the contact threshold, as of its last sync.
    Vec3 m_boundsLo{0.0f};
    Vec3 m_boundsHi{0.0f};
    // The broadphase bounds: its shape's grown by a margin, so small moves stay inside them.
    Vec3 m_fatLo{0.0f};
    Vec3 m_fatHi{0.0f};
    size_t m_pairSlot = 0;                        // where its entry is in the pair index's list of its layer
    std::vector<btBroadphaseProxy*> m_pairedWith; // the proxies its proxy pairs with in the pair cache
    size_t m_index = 0;                           // position in the physics world's list
};

/// Sphere of `radius` units around `center`.
class SphereCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float radius) { SetField(m_radius, radius); }

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    Vec4 ShapeKey() const override { return Vec4(m_radius, 0.0f, 0.0f, 0.0f); }

private:
    float m_radius = 0.5f;
};

/// Capsule along the object's y axis: total `height` units including both caps, `radius` units.
class CapsuleCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float radius) { SetField(m_radius, radius); }
    float height() const { return m_height; }
    void SetHeight(float height) { SetField(m_height, height); }

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    Vec4 ShapeKey() const override { return Vec4(m_radius, m_height, 0.0f, 0.0f); }

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
};

/// Box of full `size` units along the object's axes.
class BoxCollider : public Collider {
public:
    Vec3 size() const { return m_size; }
    void SetSize(Vec3 size) { SetField(m_size, size); }

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    Vec4 ShapeKey() const override { return Vec4(m_size, 0.0f); }

private:
    Vec3 m_size{1.0f};
};

} // namespace engine
