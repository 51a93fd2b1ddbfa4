/*
 * Keeps each layer's entries packed in a vector, with every collider remembering its own slot, so
 * insertion, update and removal need no search. The layer passed in must be the one used at
 * insertion, as the slot means nothing in another list.
 */
#include "platform/physics/pair_index.h"

#include "platform/core/assert.h"
#include "platform/physics/collider.h"

namespace engine {

void PairIndex::Insert(Collider& c, int layer, Vec3 lo, Vec3 hi, bool trigger, bool moves) {
    std::vector<Entry>& list = m_layers[size_t(layer)];
    c.m_pairSlot = list.size();
    list.push_back(Entry{lo, hi, trigger, moves, &c});
}

void PairIndex::Remove(const Collider& c, int layer) {
    std::vector<Entry>& list = m_layers[size_t(layer)];
    Entry& entry = Find(c, layer);
    // The order carries nothing: the last entry takes the gap.
    entry = list.back();
    // Removing slot 1 of 4 moves the entry of slot 3 there; if c is itself last, this rewrites its
    // own slot unchanged.
    entry.collider->m_pairSlot = c.m_pairSlot;
    list.pop_back();
}

void PairIndex::Update(const Collider& c, int layer, Vec3 lo, Vec3 hi) {
    Entry& entry = Find(c, layer);
    entry.lo = lo;
    entry.hi = hi;
}

PairIndex::Entry& PairIndex::Find(const Collider& c, int layer) {
    std::vector<Entry>& list = m_layers[size_t(layer)];
    ENGINE_ASSERT(c.m_pairSlot < list.size() && list[c.m_pairSlot].collider == &c,
                  "a collider's pair index slot holds it");
    return list[c.m_pairSlot];
}

} // namespace engine
