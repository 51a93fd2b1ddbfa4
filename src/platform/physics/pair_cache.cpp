/*
 * Mirrors Bullet's pair cache in a partner list on each collider, so one proxy's pairs can be
 * dropped without walking all of them. Both lists of a pair change together, and only when the
 * base class really added or removed it. Every proxy that gets paired must belong to a collision
 * object whose user pointer is a Collider.
 */
#include "platform/physics/pair_cache.h"

#include "platform/physics/collider.h"

#include <algorithm>

namespace engine {

std::vector<btBroadphaseProxy*>& PairCache::PairedWith(const btBroadphaseProxy* proxy) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return static_cast<Collider*>(object->getUserPointer())->m_pairedWith;
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    // The base call returns an existing pair for a duplicate and null for a filtered one; only a
    // changed count proves a new pair, so no partner is listed twice.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() != before) {
        PairedWith(a).push_back(b);
        PairedWith(b).push_back(a);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() != before) {
        std::erase(PairedWith(a), b);
        std::erase(PairedWith(b), a);
    }
    return info;
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // A copy: each removal takes its partner off the list.
    const std::vector<btBroadphaseProxy*> partners = PairedWith(proxy);
    for (btBroadphaseProxy* other : partners) {
        removeOverlappingPair(proxy, other, dispatcher);
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // No copy is needed here: cleaning frees a pair's narrowphase algorithm but keeps the pair, so
    // the list does not change.
    for (btBroadphaseProxy* other : PairedWith(proxy)) {
        if (btBroadphasePair* pair = findPair(proxy, other)) {
            cleanOverlappingPair(*pair, dispatcher);
        }
    }
}

} // namespace engine
