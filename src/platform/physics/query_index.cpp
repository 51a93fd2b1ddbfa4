#include "platform/physics/query_index.h"

#include "platform/core/assert.h"
#include "platform/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Rounded outwards, so that the float box always holds the broadphase's double one.
float Down(double v) {
    const float f = float(v);
    return double(f) > v ? std::nextafter(f, -kInf) : f;
}
float Up(double v) {
    const float f = float(v);
    return double(f) < v ? std::nextafter(f, kInf) : f;
}

} // namespace

void QueryIndex::Box(const btVector3& lo, const btVector3& hi, float outLo[3], float outHi[3]) {
    for (int i = 0; i < 3; ++i) {
        outLo[i] = Down(lo[i]);
        outHi[i] = Up(hi[i]);
    }
}

void QueryIndex::SetBounds(Entry& e, const btVector3& lo, const btVector3& hi) {
    Box(lo, hi, e.lo, e.hi);
}

bool QueryIndex::Meets(const Entry& e, const float lo[3], const float hi[3]) {
    return e.lo[0] <= hi[0] && e.hi[0] >= lo[0] && e.lo[1] <= hi[1] && e.hi[1] >= lo[1] && e.lo[2] <= hi[2] &&
           e.hi[2] >= lo[2];
}

std::vector<QueryIndex::Entry>::iterator QueryIndex::Find(const Collider& c, int layer) {
    std::vector<Entry>& list = m_layers[size_t(layer)];
    auto it = std::lower_bound(list.begin(), list.end(), c.serial(),
                               [](const Entry& e, uint64_t serial) { return e.serial < serial; });
    ENGINE_ASSERT(it != list.end() && it->collider == &c, "collider missing from the query index");
    return it;
}

void QueryIndex::Insert(Collider& c, int layer, const btVector3& lo, const btVector3& hi) {
    ENGINE_ASSERT(layer >= 0 && layer < 32, "layer out of range");
    std::vector<Entry>& list = m_layers[size_t(layer)];
    auto it = std::lower_bound(list.begin(), list.end(), c.serial(),
                               [](const Entry& e, uint64_t serial) { return e.serial < serial; });
    Entry e{};
    SetBounds(e, lo, hi);
    e.serial = c.serial();
    e.collider = &c;
    list.insert(it, e);
}

void QueryIndex::Remove(const Collider& c, int layer) {
    m_layers[size_t(layer)].erase(Find(c, layer));
}

void QueryIndex::Update(const Collider& c, int layer, const btVector3& lo, const btVector3& hi) {
    SetBounds(*Find(c, layer), lo, hi);
}

void QueryIndex::MergeTail(std::vector<Collider*>& out, size_t start, size_t sortedEnd) {
    std::inplace_merge(out.begin() + std::ptrdiff_t(start), out.begin() + std::ptrdiff_t(sortedEnd), out.end(),
                       [](const Collider* x, const Collider* y) { return x->serial() < y->serial(); });
}

} // namespace engine
