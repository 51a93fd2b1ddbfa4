/*
 * Keeps timed callbacks in reusable slots, with a heap of small entries deciding which runs next.
 * Add fills a slot and Push stamps slot and entry with the same sequence number; RunDue acts on an
 * entry only while the two still match. Cancelling therefore just resets the slot, and the
 * outdated entry goes when it is popped or when Compact rebuilds the heap.
 */
#include "platform/core/invoke.h"

#include <algorithm>

namespace engine {

void InvokeScheduler::Add(Component& owner, std::string name, double due, float period, std::function<void()> fn) {
    uint32_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = uint32_t(m_slots.size());
        m_slots.emplace_back();
    }
    Call& call = m_slots[slot];
    call.owner = &owner;
    call.name = std::move(name);
    call.period = period;
    call.fn = std::move(fn);
    m_byOwner[&owner].push_back(slot);
    ++m_live;
    Push(due, slot);
}

void InvokeScheduler::Push(double due, uint32_t slot) {
    // A reused slot gets a new number: if slot 3 was cancelled with 7 and refilled with 9, the
    // entry holding 7 no longer matches.
    m_slots[slot].seq = m_nextSeq;
    m_heap.push_back(Entry{due, m_nextSeq++, slot});
    std::push_heap(m_heap.begin(), m_heap.end(), Later);
}

void InvokeScheduler::Release(uint32_t slot) {
    Call& call = m_slots[slot];
    if (auto it = m_byOwner.find(call.owner); it != m_byOwner.end()) {
        std::erase(it->second, slot);
        if (it->second.empty()) {
            m_byOwner.erase(it);
        }
    }
    call = Call{};
    m_free.push_back(slot);
    --m_live;
}

void InvokeScheduler::Cancel(const Component& owner, std::string_view name) {
    const auto it = m_byOwner.find(&owner);
    if (it == m_byOwner.end()) {
        return;
    }
    // Collected first because Release erases from the very list being walked and may remove the
    // map entry.
    std::vector<uint32_t> matching;
    for (uint32_t slot : it->second) {
        if (m_slots[slot].name == name) {
            matching.push_back(slot);
        }
    }
    for (uint32_t slot : matching) {
        Release(slot);
    }
    Compact();
}

void InvokeScheduler::CancelAll(const Component& owner) {
    const auto it = m_byOwner.find(&owner);
    if (it == m_byOwner.end()) {
        return;
    }
    const std::vector<uint32_t> slots = std::move(it->second);
    m_byOwner.erase(it);
    for (uint32_t slot : slots) {
        m_slots[slot] = Call{};
        m_free.push_back(slot);
        --m_live;
    }
    Compact();
}

bool InvokeScheduler::IsInvoking(const Component& owner, std::string_view name) const {
    const auto it = m_byOwner.find(&owner);
    return it != m_byOwner.end() &&
           std::any_of(it->second.begin(), it->second.end(), [&](uint32_t slot) { return m_slots[slot].name == name; });
}

void InvokeScheduler::RunDue(double now) {
    while (!m_heap.empty() && m_heap.front().due <= now) {
        std::pop_heap(m_heap.begin(), m_heap.end(), Later);
        const Entry entry = m_heap.back();
        m_heap.pop_back();
        Call& call = m_slots[entry.slot];
        if (call.seq != entry.seq) {
            continue; // cancelled since it was scheduled
        }
        std::function<void()> fn;
        if (call.period > 0.0f) {
            fn = call.fn; // the call stays scheduled; run a copy in case it cancels itself
            // Counts from the due time, not from now: due 1.0 with period 0.5 at now 2.2 runs for
            // 1.0, 1.5 and 2.0, then waits for 2.5.
            Push(entry.due + double(call.period), entry.slot);
        } else {
            fn = std::move(call.fn);
            Release(entry.slot);
        }
        // The callback may add calls and grow m_slots, so the call reference must not be used
        // after this.
        fn();
    }
}

void InvokeScheduler::Compact() {
    // With 100 entries, 40 live calls lead to a rebuild (100 is not below 80), while 60 do not
    // (100 is below 120).
    if (m_heap.size() < 64 || m_heap.size() < 2 * m_live) {
        return;
    }
    std::erase_if(m_heap, [this](const Entry& e) { return m_slots[e.slot].seq != e.seq; });
    std::make_heap(m_heap.begin(), m_heap.end(), Later);
}

void InvokeScheduler::Clear() {
    m_slots.clear();
    m_free.clear();
    m_heap.clear();
    m_byOwner.clear();
    m_live = 0;
}

} // namespace engine
