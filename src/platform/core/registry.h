#pragma once

#include "platform/core/frame.h"

#include <algorithm>
#include <vector>

namespace engine {

/// The components of one kind that have registered with one world (its cameras, canvases, renderers, pools),
/// in the order they registered. A system every world has: `world.EnsureSystem<Registry<Camera>>()`.
/// Components add themselves in Awake and remove themselves in OnDestroy.
template <class T> class Registry : public System {
public:
    void Add(T& item) { m_items.push_back(&item); }
    void Remove(T& item) { std::erase(m_items, &item); }
    /// Valid until an item is added or removed; do not store.
    const std::vector<T*>& items() const { return m_items; }

private:
    std::vector<T*> m_items;
};

} // namespace engine
