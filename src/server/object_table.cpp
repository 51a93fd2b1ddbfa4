/*
 * Holds ids and objects in two parallel vectors. A binary search over the sorted ids yields the
 * index for both, so every insert or erase must hit both at the same place.
 */
#include "server/object_table.h"

#include <algorithm>

namespace server {

// With ids 5 and 9, a search for 7 gives 1 and one for 12 gives 2, the size; callers therefore
// test the bound before comparing the id.
size_t ObjectTable::Slot(int32_t viewId) const {
    return size_t(std::lower_bound(m_ids.begin(), m_ids.end(), viewId) - m_ids.begin());
}

NetObject* ObjectTable::Find(int32_t viewId) {
    const size_t at = Slot(viewId);
    return at < m_ids.size() && m_ids[at] == viewId ? &m_objects[at] : nullptr;
}

const NetObject* ObjectTable::Find(int32_t viewId) const {
    const size_t at = Slot(viewId);
    return at < m_ids.size() && m_ids[at] == viewId ? &m_objects[at] : nullptr;
}

NetObject& ObjectTable::Add(int32_t viewId) {
    const size_t at = Slot(viewId);
    if (at < m_ids.size() && m_ids[at] == viewId) {
        return m_objects[at];
    }
    m_ids.insert(m_ids.begin() + ptrdiff_t(at), viewId);
    // The reference holds only until the next Add or Erase shifts the storage.
    return *m_objects.emplace(m_objects.begin() + ptrdiff_t(at));
}

bool ObjectTable::Erase(int32_t viewId) {
    const size_t at = Slot(viewId);
    if (at == m_ids.size() || m_ids[at] != viewId) {
        return false;
    }
    m_ids.erase(m_ids.begin() + ptrdiff_t(at));
    m_objects.erase(m_objects.begin() + ptrdiff_t(at));
    return true;
}

} // namespace server
