#include "platform/core/invoke.h"

#include <algorithm>

namespace engine {

void InvokeScheduler::Add(Component& owner, std::string name, double due, float period, std::function<void()> fn) {
    m_calls.push_back(Call{&owner, std::move(name), due, period, std::move(fn), m_nextSeq++});
}

void InvokeScheduler::Cancel(const Component& owner, std::string_view name) {
    for (Call& c : m_calls) {
        if (c.owner == &owner && c.name == name) {
            c.cancelled = true;
            m_needsSweep = true;
        }
    }
    Sweep();
}

void InvokeScheduler::CancelAll(const Component& owner) {
    for (Call& c : m_calls) {
        if (c.owner == &owner) {
            c.cancelled = true;
            m_needsSweep = true;
        }
    }
    Sweep();
}

bool InvokeScheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [&](const Call& c) { return c.owner == &owner && !c.cancelled && c.name == name; });
}

void InvokeScheduler::RunDue(double now) {
    m_running = true;
    for (;;) {
        // The earliest due call first; ties in scheduling order. Calls may add or cancel calls, so the
        // list is searched again after each one.
        size_t best = m_calls.size();
        for (size_t i = 0; i < m_calls.size(); ++i) {
            const Call& c = m_calls[i];
            if (c.cancelled || c.due > now) {
                continue;
            }
            if (best == m_calls.size() || c.due < m_calls[best].due ||
                (c.due == m_calls[best].due && c.seq < m_calls[best].seq)) {
                best = i;
            }
        }
        if (best == m_calls.size()) {
            break;
        }
        Call& call = m_calls[best];
        std::function<void()> fn;
        if (call.period > 0.0f) {
            call.due += double(call.period);
            call.seq = m_nextSeq++;
            fn = call.fn; // the call stays scheduled; run a copy in case the list grows
        } else {
            call.cancelled = true;
            m_needsSweep = true;
            fn = std::move(call.fn);
        }
        fn();
    }
    m_running = false;
    Sweep();
}

void InvokeScheduler::Sweep() {
    if (!m_needsSweep || m_running) {
        return;
    }
    m_needsSweep = false;
    std::erase_if(m_calls, [](const Call& c) { return c.cancelled; });
}

void InvokeScheduler::Clear() { m_calls.clear(); }

} // namespace engine
