#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

/// Delayed and repeating calls by name, owned by the World. Due calls run in order of due time, then of
/// scheduling; a repeating call catches up one period at a time when frames are long.
///
/// The calls sit in a binary heap on (due, scheduling order), so a due call costs a heap pop whatever the
/// number scheduled; cancelling looks only at the owner's own calls and leaves a stale heap entry behind,
/// dropped when it comes up.
class InvokeScheduler {
public:
    void Add(Component& owner, std::string name, double due, float period, std::function<void()> fn);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    bool IsInvoking(const Component& owner, std::string_view name) const;

    /// Runs every call due at `now`, including calls scheduled with no delay while running.
    void RunDue(double now);
    void Clear();
    size_t size() const { return m_live; }

private:
    struct Call {
        const Component* owner = nullptr;
        std::string name;
        float period = 0.0f; ///< 0 for a one-off call
        std::function<void()> fn;
        uint64_t seq = 0; ///< matches the heap entry that stands for this call; 0 when the slot is free
    };
    struct Entry {
        double due;
        uint64_t seq;
        uint32_t slot;
    };
    static bool Later(const Entry& a, const Entry& b) { return a.due > b.due || (a.due == b.due && a.seq > b.seq); }

    void Push(double due, uint32_t slot);
    /// Frees the slot and forgets it in its owner's list.
    void Release(uint32_t slot);
    /// Rebuilds the heap without stale entries once they outnumber the live ones.
    void Compact();

    std::vector<Call> m_slots;
    std::vector<uint32_t> m_free;
    std::vector<Entry> m_heap;
    std::unordered_map<const Component*, std::vector<uint32_t>> m_byOwner;
    size_t m_live = 0;
    uint64_t m_nextSeq = 1;
};

} // namespace engine
