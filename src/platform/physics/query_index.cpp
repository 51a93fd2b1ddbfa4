#include "platform/physics/query_index.h"

#include "platform/core/assert.h"
#include "platform/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

// The next float towards minus or plus infinity, as std::nextafter gives it for every value Down and Up
// step from, without the library call: every moved collider's bounds are rounded here six times a step.
float StepDown(float f) {
    if (f == 0.0f) {
        return -std::numeric_limits<float>::denorm_min();
    }
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    return std::bit_cast<float>(f > 0.0f ? bits - 1 : bits + 1);
}
float StepUp(float f) {
    return -StepDown(-f);
}

// Rounded outwards, so that the float box always holds the broadphase's double one.
float Down(double v) {
    const float f = float(v);
    return double(f) > v ? StepDown(f) : f;
}
float Up(double v) {
    const float f = float(v);
    return double(f) < v ? StepUp(f) : f;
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

void QueryIndex::Segment(const btVector3& from, const btVector3& to, double start[3], double delta[3], float lo[3],
                         float hi[3]) {
    for (int i = 0; i < 3; ++i) {
        start[i] = from[i];
        delta[i] = to[i] - from[i];
        // Far wider than the slab test's rounding, so a box outside this one can never cross the segment.
        const double a = std::min(double(from[i]), double(to[i]));
        const double b = std::max(double(from[i]), double(to[i]));
        lo[i] = Down(a - (1e-3 + 1e-6 * std::abs(a)));
        hi[i] = Up(b + (1e-3 + 1e-6 * std::abs(b)));
    }
}

bool QueryIndex::Crosses(const Entry& e, const double from[3], const double delta[3]) {
    // Slabs, parameter t along the segment from 0 to 1.
    double enter = 0.0;
    double leave = 1.0;
    for (int i = 0; i < 3; ++i) {
        if (delta[i] == 0.0) {
            if (from[i] < e.lo[i] || from[i] > e.hi[i]) {
                return false;
            }
            continue;
        }
        double t0 = (e.lo[i] - from[i]) / delta[i];
        double t1 = (e.hi[i] - from[i]) / delta[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) {
            return false;
        }
    }
    return true;
}

std::vector<QueryIndex::Entry>::iterator QueryIndex::Find(const Collider& c, int layer) {
    std::vector<Entry>& list = m_layers[size_t(layer)];
    // A moved collider is updated every step; its entry moves only when an earlier one comes or goes.
    if (c.m_indexSlot < list.size() && list[c.m_indexSlot].collider == &c) {
        return list.begin() + std::ptrdiff_t(c.m_indexSlot);
    }
    auto it = std::lower_bound(list.begin(), list.end(), c.serial(),
                               [](const Entry& e, uint64_t serial) { return e.serial < serial; });
    ENGINE_ASSERT(it != list.end() && it->collider == &c, "collider missing from the query index");
    c.m_indexSlot = size_t(it - list.begin());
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
    c.m_indexSlot = size_t(it - list.begin());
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
