#pragma once

// Bullet's hashed pair cache, with each collider's pairs listed on the collider. Private to the physics
// folder.

#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine {

/// The pair cache of the physics world's broadphase. Bullet finds a leaving proxy's pairs by walking every
/// pair of the world, twice (once to free their narrowphase, once to drop them); in a crowd of a few hundred
/// proxies, with colliders coming and going every step, those walks added up. Here each collider lists the
/// proxies it pairs with, so a leaving one costs its own pairs, and the step reads a moved collider's pairs
/// from its list.
class PairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    static std::vector<btBroadphaseProxy*>& PairedWith(const btBroadphaseProxy* proxy);
};

} // namespace engine
