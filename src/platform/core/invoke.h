#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

/// Delayed and repeating calls by name, owned by the World. Due calls run in order of due time, then of
/// scheduling; a repeating call catches up one period at a time when frames are long.
class InvokeScheduler {
public:
    void Add(Component& owner, std::string name, double due, float period, std::function<void()> fn);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    bool IsInvoking(const Component& owner, std::string_view name) const;

    /// Runs every call due at `now`, including calls scheduled with no delay while running.
    void RunDue(double now);
    void Clear();
    size_t size() const { return m_calls.size(); }

private:
    struct Call {
        Component* owner;
        std::string name;
        double due;
        float period; ///< 0 for a one-off call
        std::function<void()> fn;
        uint64_t seq;
        bool cancelled = false;
    };
    void Sweep();

    std::vector<Call> m_calls;
    uint64_t m_nextSeq = 0;
    bool m_running = false;
    bool m_needsSweep = false;
};

} // namespace engine
