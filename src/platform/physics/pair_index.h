#pragma once

// Flat per-layer lists of the broadphase bounds, for the step's search of trigger pairs. Private to the
// physics folder.

#include "platform/core/math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Collider;

/// Each collider's broadphase bounds (its shape's grown by a margin) and what decides whether it can ever
/// pair, kept per layer in no particular order. A moved collider's candidates are read from here, front to
/// back in memory: a tree of a few hundred proxies costs more in waits on memory than this costs in compares.
class PairIndex {
public:
    /// Adds a collider under `layer` (0 to 31); it must not be in the index.
    void Insert(Collider& c, int layer, Vec3 lo, Vec3 hi, bool trigger, bool moves);
    /// Takes the collider out of the layer it was inserted under; it must be in the index.
    void Remove(const Collider& c, int layer);
    /// New bounds for a collider in the index under `layer`.
    void Update(const Collider& c, int layer, Vec3 lo, Vec3 hi);

    /// Calls `visit(collider)` for every collider of the layers in `mask` whose bounds meet the box [lo, hi]
    /// and that could pair with a collider of this kind: one of the two a trigger, and one of them moving.
    template <class Visit> void Meeting(uint32_t mask, Vec3 lo, Vec3 hi, bool trigger, bool moves, Visit&& visit) const;

private:
    struct Entry {
        Vec3 lo;
        Vec3 hi;
        bool trigger;
        bool moves;
        Collider* collider;
    };
    Entry& Find(const Collider& c, int layer);

    std::array<std::vector<Entry>, 32> m_layers;
};

template <class Visit>
void PairIndex::Meeting(uint32_t mask, Vec3 lo, Vec3 hi, bool trigger, bool moves, Visit&& visit) const {
    for (int layer = 0; layer < 32; ++layer) {
        if (!(mask & (uint32_t(1) << layer))) {
            continue;
        }
        // Every test of an entry at once, with no branch between them: nearly all entries fail one, and
        // a chain of jumps mispredicts on which.
        for (const Entry& e : m_layers[size_t(layer)]) {
            if ((trigger | e.trigger) & (moves | e.moves) & (e.lo.x <= hi.x) & (e.hi.x >= lo.x) & (e.lo.y <= hi.y) &
                (e.hi.y >= lo.y) & (e.lo.z <= hi.z) & (e.hi.z >= lo.z)) {
                visit(*e.collider);
            }
        }
    }
}

} // namespace engine
