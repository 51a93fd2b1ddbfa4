#pragma once

// Flat per-layer lists of collider bounds for the scene queries. Private to the physics folder.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class btVector3;

namespace engine {

class Collider;

/// The bounds the broadphase holds for each collider in the world, kept per layer in creation order, so a
/// query reads only the layers of its mask, front to back in memory, and its candidates come out in
/// creation order without a sort when the mask has one layer.
class QueryIndex {
public:
    /// Adds a collider under `layer` (0 to 31) with its world bounds; it must not be in the index.
    void Insert(Collider& c, int layer, const btVector3& lo, const btVector3& hi);
    /// Takes the collider out of the layer it was inserted under; it must be in the index.
    void Remove(const Collider& c, int layer);
    /// New world bounds for a collider in the index under `layer`.
    void Update(const Collider& c, int layer, const btVector3& lo, const btVector3& hi);

    /// Appends to `out`, in creation order, every collider of the layers in `mask` whose bounds meet the
    /// box [lo, hi] and for which `accept(collider)` is true.
    template <class Accept>
    void Overlapping(uint32_t mask, const btVector3& lo, const btVector3& hi, std::vector<Collider*>& out,
                     Accept&& accept) const;

    /// Calls `visit(collider)`, in creation order, for every collider of the layers in `mask` whose bounds
    /// the segment from `from` to `to` meets.
    template <class Visit>
    void AlongSegment(uint32_t mask, const btVector3& from, const btVector3& to, Visit&& visit) const;

private:
    struct Entry {
        float lo[3];
        float hi[3];
        uint64_t serial;
        Collider* collider;
    };
    static void SetBounds(Entry& e, const btVector3& lo, const btVector3& hi);
    // Inline: queries run it on every collider of their layers. No branch between the compares: nearly
    // every entry fails one, and a chain of jumps mispredicts on which.
    static bool Meets(const Entry& e, const float lo[3], const float hi[3]) {
        return (e.lo[0] <= hi[0]) & (e.hi[0] >= lo[0]) & (e.lo[1] <= hi[1]) & (e.hi[1] >= lo[1]) & (e.lo[2] <= hi[2]) &
               (e.hi[2] >= lo[2]);
    }
    /// The segment as start and delta for the slab test, and a box around it a little larger than its bounds.
    static void Segment(const btVector3& from, const btVector3& to, double start[3], double delta[3], float lo[3],
                        float hi[3]);
    static bool Crosses(const Entry& e, const double from[3], const double delta[3]);
    static void Box(const btVector3& lo, const btVector3& hi, float outLo[3], float outHi[3]);
    std::vector<Entry>::iterator Find(const Collider& c, int layer);
    static void MergeTail(std::vector<Collider*>& out, size_t start, size_t sortedEnd);

    std::array<std::vector<Entry>, 32> m_layers;
};

template <class Accept>
void QueryIndex::Overlapping(uint32_t mask, const btVector3& lo, const btVector3& hi, std::vector<Collider*>& out,
                             Accept&& accept) const {
    float qlo[3];
    float qhi[3];
    Box(lo, hi, qlo, qhi);
    const size_t start = out.size();
    for (int layer = 0; layer < 32; ++layer) {
        if (!(mask & (uint32_t(1) << layer))) {
            continue;
        }
        const size_t before = out.size();
        for (const Entry& e : m_layers[size_t(layer)]) {
            if (Meets(e, qlo, qhi) && accept(*e.collider)) {
                out.push_back(e.collider);
            }
        }
        if (before != start) {
            MergeTail(out, start, before);
        }
    }
}

template <class Visit>
void QueryIndex::AlongSegment(uint32_t mask, const btVector3& from, const btVector3& to, Visit&& visit) const {
    double start[3];
    double delta[3];
    float lo[3];
    float hi[3];
    Segment(from, to, start, delta, lo, hi);
    for (int layer = 0; layer < 32; ++layer) {
        if (!(mask & (uint32_t(1) << layer))) {
            continue;
        }
        // The box test is a few compares; the slab test divides. Most bounds of a layer are far off the ray.
        for (const Entry& e : m_layers[size_t(layer)]) {
            if (Meets(e, lo, hi) && Crosses(e, start, delta)) {
                visit(*e.collider);
            }
        }
    }
}

} // namespace engine
