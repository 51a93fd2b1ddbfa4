#pragma once

#include "platform/core/frame.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/pair_index.h"
#include "platform/physics/physics.h"
#include "platform/physics/query_index.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class btBroadphaseProxy;
struct btBroadphasePair;
class btCollisionDispatcher;
struct btDispatcherInfo;
class btCollisionObject;
class btCollisionWorld;
class btConvexShape;
class btTransform;

namespace engine {

class Collider;
class Rigidbody;
class World;

struct PhysicsWorldDef {
    /// Which layers touch; every layer touches every layer unless the game's file is loaded into it.
    LayerMatrix layers = LayerMatrix::All();
};

/// The physics system over Bullet's collision module. Install it before building a scene with
/// `world.AddSystem<PhysicsWorld>(def)`. Each fixed step it integrates rigid bodies, brings every collider
/// to its object's pose, layer and trigger flag, finds the trigger pairs that started to overlap and, after
/// the step, calls OnTriggerEnter on every component of both objects, pairs sorted by the colliders'
/// creation serials (lower pair first; within a pair the lower serial's object hears first).
///
/// A pair is reported when the layers touch, at least one side is a trigger and at least one side moves
/// (its object or a parent has a component whose MovesObject() is true); colliders on the same object
/// never pair. A pair is reported once per overlap: again only after it stopped overlapping, or after one
/// side left the physics world (disabled, deactivated) and came back.
class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(PhysicsWorldDef def = {});
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;
    void SceneUnloaded() override;

    const LayerMatrix& layers() const { return m_layers; }
    /// Replaces the layer matrix; pairs are filtered by it from the next step on.
    void SetLayers(const LayerMatrix& layers);

    /// Colliders of layers in `mask` that overlap the sphere (`radius` units), triggers included, in
    /// creation order. Pointers are valid until the end of the frame; do not store.
    std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t mask);
    /// Nearest collider of layers in `mask` that the ray meets within `maxDistance` units, triggers
    /// included; equally near hits go to the earlier-created collider. `direction` need not be unit
    /// length. Fills `hit` when given and returns true on a hit.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, RaycastHit* hit);

    /// Brings every collider to its object's current pose, layer and trigger flag. Queries do this
    /// themselves once per frame phase; call it after moving objects by code and before a query in the
    /// same phase that must see the move.
    void SyncTransforms();

    /// Colliders in the physics world now.
    size_t colliderCount() const { return m_colliders.size(); }

    /// The current World's physics system, or nullptr when none is installed.
    static PhysicsWorld* Current();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    class PairFilter;

    struct Sweep {
        float fraction = 1.0f;
        Vec3 normal{0.0f};
        bool hit = false;
    };

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    void SyncCollider(Collider& c);
    /// Every collider hears of each write to its object's transform and its parents' (or their layer): only
    /// those told of one, or whose own fields changed, are read again at the step or a query.
    class TransformWatch;
    void Watch(Collider& c);
    /// True when the collider watches exactly its object's transform and its parents', in that order.
    static bool WatchesItsChain(const Collider& c);
    void Unwatch(Collider& c);
    /// The watched transform is being destroyed.
    void Forget(Transform& t);
    /// Files the collider to be read again at the next step or query: its pose or one of its fields changed.
    void Touch(Collider& c);
    /// True when the collider's object and its parent hold the local values its pose was last read from.
    static bool SamePoseSource(const Collider& c, const Transform& t);
    /// Remembers what the pose is read from now: only for a root or a child of a root, whose pose those
    /// local values fix.
    static void RememberPoseSource(Collider& c, const Transform& t);
    /// Brings the pair cache up to date for every collider whose broadphase bounds changed since the last
    /// step (or that entered the world): drops its pairs whose bounds no longer meet and adds the ones that
    /// meet now, found in the pair index.
    void FlushBroadphase();
    /// True when the two colliders' broadphase bounds meet (touching counts).
    static bool FatBoundsMeet(const Collider& a, const Collider& b);
    /// True when the two colliders' own bounds, grown by the contact threshold, meet (touching counts).
    static bool BoundsMeet(const Collider& a, const Collider& b);
    /// The narrowphase of one pair of the broadphase, skipped when their own bounds lie apart.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    /// Puts the collider's objects into the Bullet worlds (the solid world too when it is solid) and takes
    /// them out again; both make the pair search ask the pair filter afresh.
    void Insert(Collider& c);
    void Withdraw(Collider& c);
    /// Re-reads which colliders move when the hierarchy changed, and rebuilds the movers list.
    void RefreshMovers();
    /// Once per frame phase: re-reads the movers (all colliders outside a frame).
    void SyncIfStale();
    void Integrate(float dt);
    void FindPairs(std::vector<std::pair<Collider*, Collider*>>& started);
    void Deliver(const std::vector<std::pair<Collider*, Collider*>>& started);
    bool PairAllowed(const Collider& a, const Collider& b) const;
    /// Sweeps a convex shape for a character controller: nearest non-trigger, non-moving collider of
    /// `mask` other than `self`, ignoring surfaces the motion leaves or slides along.
    /// Solids wholly below `floor` are skipped: a level walk with its foot there cannot meet them.
    Sweep SweepConvex(const btConvexShape& shape, const btTransform& from, const btTransform& to, uint32_t mask,
                      const Collider& self, double floor = -std::numeric_limits<double>::infinity()) const;
    /// True when the proxy's solid lies wholly below `height`: its bounds, or a box's level top.
    static bool WhollyBelow(const btBroadphaseProxy& proxy, double height);
    /// A fall of an upright capsule (`centre`, `radius`, `halfHeight` from centre to tip) by `drop` units,
    /// answered from the heights alone when at most one solid collider of `mask` lies near and it is a box
    /// with a level top under the whole capsule; none when SweepConvex must decide.
    std::optional<Sweep> FlatGround(Vec3 centre, float radius, float halfHeight, float drop, uint32_t mask,
                                    const Collider& self) const;
    /// True when a level move of an upright capsule by `motion` (y zero) can meet nothing solid of `mask`:
    /// every solid collider near lies wholly below the capsule's foot (its bounds, or a box's level top).
    /// False when SweepConvex must decide.
    bool OpenFloor(Vec3 centre, float radius, float halfHeight, Vec3 motion, uint32_t mask, const Collider& self) const;

    /// Up to two solid colliders of `mask` other than `self` whose bounds meet the box; two means "or more".
    struct NearSolid {
        const btCollisionObject* object = nullptr; ///< the last one found
        int count = 0;
    };
    NearSolid NearSolids(Vec3 lo, Vec3 hi, uint32_t mask, const Collider& self) const;

    LayerMatrix m_layers;
    struct Bullet;
    std::unique_ptr<Bullet> m_bt;
    std::unique_ptr<PairFilter> m_filter;
    std::vector<Collider*> m_colliders;
    // Colliders touched since the step last read them, in the order they were touched; a collider a query
    // read since may stand in it still, or twice.
    std::vector<Collider*> m_touched;
    QueryIndex m_index;
    std::unordered_set<const Collider*> m_live;
    // Each watched transform's watch: the colliders that hang from it, on its own object or below.
    std::unordered_map<const Transform*, std::unique_ptr<TransformWatch>> m_watches;
    // Colliders whose object or a parent moves by simulation; rebuilt when membership or movers change.
    std::vector<Collider*> m_movers;
    PairIndex m_pairs;
    // Colliders whose broadphase bounds changed since the step last looked for their pairs, in that order.
    std::vector<Collider*> m_stale;
    bool m_moversStale = true;
    // Colliders under a transform that got a new parent or whose object got a component since the step
    // last looked: their mover status and the chain they watch are read again, and only theirs.
    std::vector<Collider*> m_restructured;
    std::vector<Rigidbody*> m_bodies;
    // Pairs overlapping after the last step, by (lower serial, higher serial), sorted.
    std::vector<std::pair<uint64_t, uint64_t>> m_touching;
    std::vector<std::pair<uint64_t, uint64_t>> m_scratchPairs;
    std::vector<std::pair<Collider*, Collider*>> m_touchingNow;
    std::vector<std::pair<Collider*, Collider*>> m_started;
    std::vector<Collider*> m_scratchFound;
    uint64_t m_syncFrame = ~uint64_t(0);
    Phase m_syncPhase = Phase::Time;
};

} // namespace engine
