#include "platform/physics/physics_world.h"

#include "platform/core/assert.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_bullet.h"
#include "platform/physics/ray_shapes.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_overlap.h"

#include <algorithm>

namespace engine {
namespace {

Collider* ColliderOf(const btCollisionObject* object) {
    return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

Collider* ColliderOf(const btBroadphaseProxy* proxy) {
    return ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

bool AnyMover(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (c->MovesObject()) {
                return true;
            }
        }
    }
    return false;
}

// The bounds Bullet gives a collision object in the broadphase: the shape's, grown by the contact
// threshold.
void BroadphaseBounds(const btCollisionObject& object, btVector3& lo, btVector3& hi) {
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
}

// How far a collider may move, units, before the step must look for its pairs again: a fighter's step is
// 0.07, so a walker is looked at about every seventh step. Broadphase pairs then start this much early, and
// the narrowphase tells what really touches.
constexpr float kBroadphaseMargin = 0.5f;

std::pair<uint64_t, uint64_t> PairKey(const Collider& a, const Collider& b) {
    return std::minmax(a.serial(), b.serial());
}

} // namespace

// Rejects, in the broadphase, every pair that could never be reported, so that fighters on the ground,
// resting orbs and the static world cost nothing in the narrowphase.
class PhysicsWorld::PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& physics) : m_physics(physics) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const Collider* a = ColliderOf(proxy0);
        const Collider* b = ColliderOf(proxy1);
        return a && b && m_physics.PairAllowed(*a, *b);
    }

private:
    const PhysicsWorld& m_physics;
};

PhysicsWorld::PhysicsWorld(PhysicsWorldDef def)
    : m_layers(def.layers), m_bt(std::make_unique<Bullet>()), m_filter(std::make_unique<PairFilter>(*this)) {
    m_bt->pairs.setOverlapFilterCallback(m_filter.get());
    // The broadphase keeps the proxies and the pair cache, no more: its trees are never collided, and a new
    // proxy is not collided against them either. FlushBroadphase finds the pairs.
    m_bt->broadphase.m_deferedcollide = true;
    // Colliders are brought up to date by SyncCollider; nothing else needs its bounds refreshed.
    m_bt->world.setForceUpdateAllAabbs(false);
    m_bt->dispatcher.setNearCallback(&NearCallback);
}

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : m_colliders) {
        Unwatch(*c);
        Withdraw(*c);
        c->m_object.reset();
        c->m_shape.reset();
        c->m_physics = nullptr;
    }
    for (Rigidbody* body : m_bodies) {
        body->m_physics = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    World* w = World::TryCurrent();
    return w ? w->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetLayers(const LayerMatrix& layers) {
    m_layers = layers;
    // The broadphase filtered its pairs with the old matrix: let it find them again.
    for (Collider* c : m_colliders) {
        Withdraw(*c);
        Insert(*c);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Membership

void PhysicsWorld::Add(Collider& c) {
    ENGINE_ASSERT(!c.m_physics, "collider added to physics twice");
    std::unique_ptr<btCollisionShape> shape = c.MakeShape();
    if (!shape) {
        return; // the shape logged why
    }
    GameObject& go = c.gameObject();
    c.m_shape = std::move(shape);
    c.m_object = std::make_unique<btCollisionObject>();
    c.m_object->setCollisionShape(c.m_shape.get());
    c.m_object->setUserPointer(&c);
    c.m_syncedPosition = go.transform().position();
    c.m_syncedRotation = go.transform().rotation();
    c.m_syncedCenter = c.center();
    c.m_poseSource.known = false; // the first step reads the pose in full, as it does for every move
    c.m_shapeKey = c.ShapeKey();
    c.m_syncedLayer = go.layer();
    c.m_syncedTrigger = c.isTrigger();
    c.m_moves = AnyMover(go);
    c.m_touched = false;
    Watch(c);
    c.m_object->setWorldTransform(
        btTransform(ToBt(c.m_syncedRotation), ToBt(c.m_syncedPosition + c.m_syncedRotation * c.center())));
    c.m_physics = this;
    c.m_index = m_colliders.size();
    m_colliders.push_back(&c);
    m_live.insert(&c);
    m_moversStale = true;
    Insert(c);
}

void PhysicsWorld::Insert(Collider& c) {
    m_bt->world.addCollisionObject(c.m_object.get());
    btBroadphaseProxy* proxy = c.m_object->getBroadphaseHandle();
    c.m_indexLayer = c.m_syncedLayer;
    m_index.Insert(c, c.m_indexLayer, proxy->m_aabbMin, proxy->m_aabbMax);
    btVector3 lo;
    btVector3 hi;
    BroadphaseBounds(*c.m_object, lo, hi);
    c.m_boundsLo = FromBt(lo);
    c.m_boundsHi = FromBt(hi);
    const Vec3 margin(kBroadphaseMargin);
    c.m_fatLo = FromBt(lo) - margin;
    c.m_fatHi = FromBt(hi) + margin;
    m_pairs.Insert(c, c.m_indexLayer, c.m_fatLo, c.m_fatHi, c.m_syncedTrigger, c.m_moves);
    // Its pairs are found at the next step.
    if (!c.m_broadphaseStale) {
        c.m_broadphaseStale = true;
        m_stale.push_back(&c);
    }
    if (!c.m_syncedTrigger && !c.m_moves) {
        c.m_solid = std::make_unique<btCollisionObject>();
        c.m_solid->setCollisionShape(c.m_shape.get());
        c.m_solid->setUserPointer(&c);
        c.m_solid->setWorldTransform(c.m_object->getWorldTransform());
        m_bt->solids.addCollisionObject(c.m_solid.get());
    }
}

void PhysicsWorld::Withdraw(Collider& c) {
    if (c.m_broadphaseStale) {
        // Taking the proxy out drops its pairs; Insert files it again.
        std::erase(m_stale, &c);
        c.m_broadphaseStale = false;
    }
    m_bt->world.removeCollisionObject(c.m_object.get());
    m_index.Remove(c, c.m_indexLayer);
    m_pairs.Remove(c, c.m_indexLayer);
    if (c.m_solid) {
        m_bt->solids.removeCollisionObject(c.m_solid.get());
        c.m_solid.reset();
    }
}

void PhysicsWorld::Remove(Collider& c) {
    ENGINE_ASSERT(c.m_physics == this, "collider removed from a physics world it is not in");
    Unwatch(c);
    Withdraw(c);
    // Also when a query read it since it was touched: its entry waits for the step.
    std::erase(m_touched, &c);
    Collider* last = m_colliders.back();
    m_colliders[c.m_index] = last;
    last->m_index = c.m_index;
    m_colliders.pop_back();
    m_live.erase(&c);
    m_moversStale = true;
    if (c.m_restructured) {
        std::erase(m_restructured, &c);
        c.m_restructured = false;
    }
    // Forget its overlaps, so that coming back reports them again.
    const uint64_t s = c.serial();
    std::erase_if(m_touching, [s](const auto& key) { return key.first == s || key.second == s; });
    c.m_object.reset();
    c.m_shape.reset();
    c.m_physics = nullptr;
}

void PhysicsWorld::Add(Rigidbody& body) {
    ENGINE_ASSERT(!body.m_physics, "rigid body added to physics twice");
    body.m_physics = this;
    body.m_index = m_bodies.size();
    m_bodies.push_back(&body);
}

void PhysicsWorld::Remove(Rigidbody& body) {
    ENGINE_ASSERT(body.m_physics == this, "rigid body removed from a physics world it is not in");
    Rigidbody* last = m_bodies.back();
    m_bodies[body.m_index] = last;
    last->m_index = body.m_index;
    m_bodies.pop_back();
    body.m_physics = nullptr;
}

// The watch of one transform: a write marks the colliders that hang from it, with no lookup.
class PhysicsWorld::TransformWatch final : public TransformWatcher {
public:
    explicit TransformWatch(PhysicsWorld& physics) : m_physics(physics) {}
    void TransformChanged(Transform&) override {
        for (Collider* c : colliders) {
            m_physics.Touch(*c);
        }
    }
    void HierarchyChanged(Transform&) override {
        for (Collider* c : colliders) {
            if (!c->m_restructured) {
                c->m_restructured = true;
                m_physics.m_restructured.push_back(c);
            }
        }
    }
    void TransformGone(Transform& t) override { m_physics.Forget(t); }

    std::vector<Collider*> colliders;

private:
    PhysicsWorld& m_physics;
};

void PhysicsWorld::Watch(Collider& c) {
    for (Transform* t = &c.gameObject().transform(); t; t = t->parent()) {
        std::unique_ptr<TransformWatch>& watch = m_watches[t];
        if (!watch) {
            ENGINE_ASSERT(!t->watcher(), "a transform is watched by one physics world");
            watch = std::make_unique<TransformWatch>(*this);
            t->SetWatcher(watch.get());
        }
        watch->colliders.push_back(&c);
        c.m_watching.push_back(t);
    }
}

void PhysicsWorld::Unwatch(Collider& c) {
    for (Transform* t : c.m_watching) {
        auto it = m_watches.find(t);
        ENGINE_ASSERT(it != m_watches.end(), "a collider's watched transforms are all in the watch list");
        std::erase(it->second->colliders, &c);
        if (it->second->colliders.empty()) {
            t->SetWatcher(nullptr);
            m_watches.erase(it);
        }
    }
    c.m_watching.clear();
}

void PhysicsWorld::Forget(Transform& t) {
    // Only a parent the collider has left can go before it; the hierarchy's change re-watches it.
    if (auto it = m_watches.find(&t); it != m_watches.end()) {
        for (Collider* c : it->second->colliders) {
            std::erase(c->m_watching, &t);
        }
        m_watches.erase(it); // the watch that called: nothing of it is used after this
    }
}

void PhysicsWorld::Touch(Collider& c) {
    if (!c.m_touched) {
        c.m_touched = true;
        m_touched.push_back(&c);
    }
}

void PhysicsWorld::SceneUnloaded() {
    m_touching.clear();
}

// ---------------------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep(float dt) {
    Integrate(dt);
    SyncTransforms();
    FlushBroadphase();
    // Kept lists: a step with contacts allocates nothing.
    m_started.clear();
    FindPairs(m_started);
    Deliver(m_started);
}

void PhysicsWorld::Integrate(float dt) {
    for (Rigidbody* body : m_bodies) {
        if (body->isKinematic) {
            continue;
        }
        if (body->useGravity) {
            body->velocity += kGravity * dt;
        }
        Transform& t = body->transform();
        t.SetPosition(t.position() + body->velocity * dt);
    }
}

bool PhysicsWorld::WatchesItsChain(const Collider& c) {
    size_t i = 0;
    for (const Transform* t = &c.gameObject().transform(); t; t = t->parent(), ++i) {
        if (i >= c.m_watching.size() || c.m_watching[i] != t) {
            return false;
        }
    }
    return i == c.m_watching.size();
}

bool PhysicsWorld::SamePoseSource(const Collider& c, const Transform& t) {
    const Collider::PoseSource& seen = c.m_poseSource;
    const Transform* parent = t.parent();
    if (!seen.known || seen.parent != parent || t.localPosition() != seen.position ||
        t.localRotation() != seen.rotation) {
        return false;
    }
    return !parent || (!parent->parent() && parent->localPosition() == seen.parentPosition &&
                       parent->localRotation() == seen.parentRotation && parent->localScale() == seen.parentScale);
}

void PhysicsWorld::RememberPoseSource(Collider& c, const Transform& t) {
    Collider::PoseSource& seen = c.m_poseSource;
    const Transform* parent = t.parent();
    seen.known = !parent || !parent->parent();
    if (!seen.known) {
        return;
    }
    seen.parent = parent;
    seen.position = t.localPosition();
    seen.rotation = t.localRotation();
    if (parent) {
        seen.parentPosition = parent->localPosition();
        seen.parentRotation = parent->localRotation();
        seen.parentScale = parent->localScale();
    }
}

void PhysicsWorld::SyncCollider(Collider& c) {
    GameObject& go = c.gameObject();
    const Transform& t = go.transform();
    Vec3 position = c.m_syncedPosition;
    Quat rotation = c.m_syncedRotation;
    if (!SamePoseSource(c, t)) {
        t.GetPositionAndRotation(position, rotation);
        RememberPoseSource(c, t);
    }
    if (position != c.m_syncedPosition || rotation != c.m_syncedRotation || c.center() != c.m_syncedCenter) {
        c.m_syncedPosition = position;
        c.m_syncedRotation = rotation;
        c.m_syncedCenter = c.center();
        c.m_object->setWorldTransform(btTransform(ToBt(rotation), ToBt(position + rotation * c.center())));
        // Queries read the index at once; the broadphase only needs the bounds for the step's pairs.
        btVector3 lo;
        btVector3 hi;
        BroadphaseBounds(*c.m_object, lo, hi);
        m_index.Update(c, c.m_indexLayer, lo, hi);
        const Vec3 exactLo = FromBt(lo);
        const Vec3 exactHi = FromBt(hi);
        c.m_boundsLo = exactLo;
        c.m_boundsHi = exactHi;
        if (glm::any(glm::lessThan(exactLo, c.m_fatLo)) || glm::any(glm::greaterThan(exactHi, c.m_fatHi))) {
            const Vec3 margin(kBroadphaseMargin);
            c.m_fatLo = exactLo - margin;
            c.m_fatHi = exactHi + margin;
            m_pairs.Update(c, c.m_indexLayer, c.m_fatLo, c.m_fatHi);
            if (!c.m_broadphaseStale) {
                c.m_broadphaseStale = true;
                m_stale.push_back(&c);
            }
        }
        if (c.m_solid) {
            c.m_solid->setWorldTransform(c.m_object->getWorldTransform());
            m_bt->solids.updateSingleAabb(c.m_solid.get());
        }
    }
    if (const Vec4 key = c.ShapeKey(); key != c.m_shapeKey) {
        c.m_shapeKey = key;
        // A size that makes no shape keeps the old one (MakeShape logged it).
        if (std::unique_ptr<btCollisionShape> shape = c.MakeShape()) {
            Withdraw(c);
            c.m_object->setCollisionShape(shape.get());
            c.m_shape = std::move(shape);
            Insert(c);
        }
    }
    const int layer = go.layer();
    if (layer != c.m_syncedLayer || c.isTrigger() != c.m_syncedTrigger) {
        c.m_syncedLayer = layer;
        c.m_syncedTrigger = c.isTrigger();
        // The pair filter and the solid world depend on these.
        Withdraw(c);
        Insert(c);
    }
}

// A pair of the broadphase whose shapes' own bounds, each grown by the contact threshold, lie apart has
// nothing closer than twice that threshold, so no contact that touches: the narrowphase is spared for the
// many pairs that only the broadphase margin brings together (a crowd's hit zones and its fighters).
void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    const Collider* a = ColliderOf(pair.m_pProxy0);
    const Collider* b = ColliderOf(pair.m_pProxy1);
    if (a && b && !BoundsMeet(*a, *b)) {
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool PhysicsWorld::BoundsMeet(const Collider& a, const Collider& b) {
    return glm::all(glm::lessThanEqual(a.m_boundsLo, b.m_boundsHi)) &&
           glm::all(glm::lessThanEqual(b.m_boundsLo, a.m_boundsHi));
}

bool PhysicsWorld::FatBoundsMeet(const Collider& a, const Collider& b) {
    return glm::all(glm::lessThanEqual(a.m_fatLo, b.m_fatHi)) && glm::all(glm::lessThanEqual(b.m_fatLo, a.m_fatHi));
}

void PhysicsWorld::FlushBroadphase() {
    if (m_stale.empty()) {
        return;
    }
    btOverlappingPairCache& cache = m_bt->pairs;
    // Only a moved collider's pairs can have come apart: the bounds of two still ones stay as they were.
    for (Collider* c : m_stale) {
        btBroadphaseProxy* proxy = c->m_object->getBroadphaseHandle();
        std::vector<btBroadphaseProxy*>& paired = c->m_pairedWith;
        for (size_t i = 0; i < paired.size();) {
            btBroadphaseProxy* other = paired[i];
            if (!FatBoundsMeet(*c, *ColliderOf(other))) {
                cache.removeOverlappingPair(proxy, other, &m_bt->dispatcher); // takes it off the list
                continue;
            }
            ++i;
        }
    }
    for (Collider* c : m_stale) {
        btBroadphaseProxy* proxy = c->m_object->getBroadphaseHandle();
        // The cache asks the pair filter and keeps a pair once, so candidates need only be near and of a kind
        // that can pair.
        m_pairs.Meeting(m_layers.TouchMask(c->m_indexLayer), c->m_fatLo, c->m_fatHi, c->m_syncedTrigger, c->m_moves,
                        [&](Collider& other) {
                            if (&other != c) {
                                cache.addOverlappingPair(proxy, other.m_object->getBroadphaseHandle());
                            }
                        });
        c->m_broadphaseStale = false;
    }
    m_stale.clear();
}

void PhysicsWorld::RefreshMovers() {
    // Mover status can only change when a component is attached or an object changes parent, and only for
    // the colliders at or below that object: the ones its watch holds.
    if (m_restructured.empty() && !m_moversStale) {
        return;
    }
    // In the order of the collider list, as a walk of the whole list would meet them.
    std::sort(m_restructured.begin(), m_restructured.end(),
              [](const Collider* a, const Collider* b) { return a->m_index < b->m_index; });
    for (Collider* c : m_restructured) {
        c->m_restructured = false;
        if (const bool moves = AnyMover(c->gameObject()); moves != c->m_moves) {
            c->m_moves = moves;
            m_moversStale = true;
            Withdraw(*c);
            Insert(*c);
        }
        // A new parent moves the pose without a write; the chain watched may be another one now.
        Touch(*c);
        if (!WatchesItsChain(*c)) {
            Unwatch(*c);
            Watch(*c);
        }
    }
    m_restructured.clear();
    if (!m_moversStale) {
        return;
    }
    m_movers.clear();
    for (Collider* c : m_colliders) {
        if (c->m_moves) {
            m_movers.push_back(c);
        }
    }
    m_moversStale = false;
}

void PhysicsWorld::SyncTransforms() {
    RefreshMovers();
    // Only what was touched, in the order of the collider list, as a walk of the whole list would meet them
    // (the pairs' order follows it): a short list is sorted; when much of the world moved, as in a big crowd,
    // the walk of every collider's flag costs less than the sort.
    if (m_touched.size() * 8 < m_colliders.size()) {
        std::sort(m_touched.begin(), m_touched.end(),
                  [](const Collider* a, const Collider* b) { return a->m_index < b->m_index; });
        for (size_t i = 0; i < m_touched.size(); ++i) { // by index: what a sync touches is read too
            if (Collider& c = *m_touched[i]; c.m_touched) {
                c.m_touched = false;
                SyncCollider(c);
            }
        }
    } else {
        for (Collider* c : m_colliders) {
            if (c->m_touched) {
                c->m_touched = false;
                SyncCollider(*c);
            }
        }
    }
    // Anything touched again since it was read waits for the next look.
    std::erase_if(m_touched, [](const Collider* c) { return !c->m_touched; });
    if (World* w = World::TryCurrent()) {
        m_syncFrame = w->frameCount();
        m_syncPhase = w->phase();
    }
}

void PhysicsWorld::SyncIfStale() {
    World* w = World::TryCurrent();
    // Outside the frame's busy phases (tests, tools, end-of-frame work) read everything touched.
    if (!w || w->phase() == Phase::EndOfFrame) {
        SyncTransforms();
        return;
    }
    // Inside them once per phase, since only code of that phase can have moved anything since, and only the
    // movers: everything else is read at each step, and pooled objects enter the world fresh.
    if (w->frameCount() != m_syncFrame || w->phase() != m_syncPhase) {
        RefreshMovers();
        for (Collider* c : m_movers) {
            if (c->m_touched) {
                c->m_touched = false;
                SyncCollider(*c);
            }
        }
        m_syncFrame = w->frameCount();
        m_syncPhase = w->phase();
    }
}

bool PhysicsWorld::PairAllowed(const Collider& a, const Collider& b) const {
    return (a.m_syncedTrigger || b.m_syncedTrigger) && (a.m_moves || b.m_moves) &&
           m_layers.Touches(a.m_syncedLayer, b.m_syncedLayer) && &a.gameObject() != &b.gameObject();
}

void PhysicsWorld::FindPairs(std::vector<std::pair<Collider*, Collider*>>& started) {
    btCollisionDispatcher& dispatcher = m_bt->dispatcher;
    // No solver keeps contacts across steps: each step's manifolds say only what touches now.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        dispatcher.getManifoldByIndexInternal(i)->clearManifold();
    }
    dispatcher.dispatchAllCollisionPairs(&m_bt->pairs, m_bt->world.getDispatchInfo(), &dispatcher);

    std::vector<std::pair<Collider*, Collider*>>& now = m_touchingNow;
    now.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int p = 0; p < m->getNumContacts() && !touching; ++p) {
            touching = m->getContactPoint(p).getDistance() <= 0.0;
        }
        Collider* a = ColliderOf(m->getBody0());
        Collider* b = ColliderOf(m->getBody1());
        if (touching && a && b && PairAllowed(*a, *b)) {
            if (b->serial() < a->serial()) {
                std::swap(a, b);
            }
            now.emplace_back(a, b);
        }
    }
    std::sort(now.begin(), now.end(),
              [](const auto& x, const auto& y) { return PairKey(*x.first, *x.second) < PairKey(*y.first, *y.second); });

    m_scratchPairs.clear();
    for (const auto& [a, b] : now) {
        const auto key = PairKey(*a, *b);
        if (!std::binary_search(m_touching.begin(), m_touching.end(), key)) {
            started.emplace_back(a, b);
        }
        m_scratchPairs.push_back(key);
    }
    m_touching.swap(m_scratchPairs);
}

void PhysicsWorld::Deliver(const std::vector<std::pair<Collider*, Collider*>>& started) {
    auto tell = [this](Collider& receiver, Collider& other) {
        // Index loop, looked up afresh: a receiver may add components. A receiver may also take either
        // collider out of the world; the pair is then over.
        for (size_t i = 0; m_live.contains(&receiver) && m_live.contains(&other); ++i) {
            const auto& components = receiver.gameObject().components();
            if (i >= components.size()) {
                return;
            }
            components[i]->OnTriggerEnter(other);
        }
    };
    for (const auto& [a, b] : started) {
        tell(*a, *b);
        tell(*b, *a);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, uint32_t mask) {
    SyncIfStale();
    const btVector3 c = ToBt(centre);
    const btVector3 reach(radius, radius, radius);
    // The scratch list keeps its capacity, so a query allocates only its answer.
    m_scratchFound.clear();
    m_index.Overlapping(mask, c - reach, c + reach, m_scratchFound,
                        [&](const Collider& hit) { return SphereOverlapsObject(*hit.m_object, c, radius); });
    return m_scratchFound;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, RaycastHit* hit) {
    const Vec3 dir = SafeNormalize(direction);
    if (dir == Vec3(0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    SyncIfStale();
    // Hits this close in ray fraction count as equally near.
    constexpr double kTie = 1e-7;
    struct Nearest : btCollisionWorld::RayResultCallback {
        Collider* best = nullptr;
        double bestFraction = 1.0;
        btVector3 normal{0, 0, 0};
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            Collider* c = ColliderOf(r.m_collisionObject);
            const bool take = best == nullptr || r.m_hitFraction < bestFraction - kTie ||
                              (r.m_hitFraction <= bestFraction + kTie && c->serial() < best->serial());
            if (take) {
                best = c;
                bestFraction = r.m_hitFraction;
                m_collisionObject = r.m_collisionObject;
                normal = normalInWorldSpace ? r.m_hitNormalLocal
                                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            }
            // Bullet drops hits that are not strictly nearer than this: leave room for equally near ones.
            m_closestHitFraction = std::min(1.0, bestFraction + 2 * kTie);
            return m_closestHitFraction;
        }
    } nearest;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    const btTransform fromXf(btQuaternion::getIdentity(), from);
    const btTransform toXf(btQuaternion::getIdentity(), to);
    // Only the layers of the mask, and only colliders whose bounds the ray crosses, get the exact test.
    m_index.AlongSegment(mask, from, to, [&](Collider& c) {
        bool hits = false;
        double fraction = 1.0;
        btVector3 normal;
        if (!RayRoundShape(*c.m_object, from, to, hits, fraction, normal)) {
            btCollisionWorld::rayTestSingle(fromXf, toXf, c.m_object.get(), c.m_object->getCollisionShape(),
                                            c.m_object->getWorldTransform(), nearest);
        } else if (hits && fraction < nearest.m_closestHitFraction) {
            btCollisionWorld::LocalRayResult r(c.m_object.get(), nullptr, normal, fraction);
            nearest.addSingleResult(r, true);
        }
    });
    if (!nearest.best) {
        return false;
    }
    if (hit) {
        hit->distance = float(nearest.bestFraction) * maxDistance;
        hit->point = origin + dir * hit->distance;
        hit->normal = SafeNormalize(FromBt(nearest.normal));
        hit->collider = nearest.best;
    }
    return true;
}

PhysicsWorld::Sweep PhysicsWorld::SweepConvex(const btConvexShape& shape, const btTransform& from,
                                              const btTransform& to, uint32_t mask, const Collider& self,
                                              double floor) const {
    struct Closest : btCollisionWorld::ConvexResultCallback {
        uint32_t mask = 0;
        const Collider* self = nullptr;
        double floor = 0.0;
        btVector3 motion{0, 0, 0};
        Sweep result;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Collider* c = ColliderOf(proxy);
            return c && c != self && !c->m_syncedTrigger && !c->m_moves && (LayerMask(c->m_syncedLayer) & mask) &&
                   !WhollyBelow(*proxy, floor);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const btVector3 n = normalInWorldSpace
                                    ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Surfaces the motion leaves or runs along do not stop it (the floor under a walk).
            if (n.dot(motion) >= -1e-6 * motion.length() || r.m_hitFraction >= m_closestHitFraction) {
                return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            result = Sweep{float(r.m_hitFraction), SafeNormalize(FromBt(n)), true};
            return m_closestHitFraction;
        }
    } closest;
    closest.mask = mask;
    closest.self = &self;
    closest.floor = floor;
    closest.motion = to.getOrigin() - from.getOrigin();
    m_bt->solids.convexSweepTest(&shape, from, to, closest);
    return closest.result;
}

} // namespace engine
