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
    void Add(T& item) {
        // A new item may sit where a removed one was: the removals go first.
        Settle();
        m_items.push_back(&item);
    }
    /// Taken out by the next Add or look at the list: a frame that destroys many objects walks the list
    /// once, not once for each of them.
    void Remove(T& item) { m_removed.push_back(&item); }
    /// Valid until an item is added or removed; do not store.
    const std::vector<T*>& items() const {
        Settle();
        return m_items;
    }

private:
    void Settle() const {
        if (m_removed.empty()) {
            return;
        }
        std::sort(m_removed.begin(), m_removed.end());
        std::erase_if(m_items,
                      [this](T* item) { return std::binary_search(m_removed.begin(), m_removed.end(), item); });
        m_removed.clear();
    }

    mutable std::vector<T*> m_items;
    mutable std::vector<T*> m_removed;
};

} // namespace engine
