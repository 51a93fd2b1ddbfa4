#pragma once

#include "server/token_bucket.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace server {

/// A networked object of a room, kept until it is destroyed or its owner leaves.
struct NetObject {
    int32_t owner = 0;
    bool pickup = false;
    uint64_t serial = 0;        ///< creation order, for replaying the cache to late joiners
    std::vector<uint8_t> relay; ///< the encoded instantiation as every peer received it
    TokenBucket stream;
};

/// A room's networked objects by view id. Every pose and call looks one up, so the ids sit in order in one
/// array of their own: a room's few dozen fit a cache line or two, beside the objects in the same order.
/// Adding or erasing moves the ones after it, which only creations and destructions pay.
class ObjectTable {
public:
    /// nullptr when the room has no object of that id.
    NetObject* Find(int32_t viewId);
    const NetObject* Find(int32_t viewId) const;
    bool Contains(int32_t viewId) const { return Find(viewId) != nullptr; }
    /// The object of `viewId`, added empty when the table has none.
    NetObject& Add(int32_t viewId);
    /// False when there was none.
    bool Erase(int32_t viewId);
    size_t size() const { return m_ids.size(); }
    bool empty() const { return m_ids.empty(); }

    /// Walks the objects in view id order as (id, object); nothing may be added or erased meanwhile.
    class Iterator {
    public:
        Iterator(const ObjectTable& table, size_t at) : m_table(&table), m_at(at) {}
        std::pair<int32_t, const NetObject&> operator*() const {
            return {m_table->m_ids[m_at], m_table->m_objects[m_at]};
        }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        const ObjectTable* m_table;
        size_t m_at;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, m_ids.size()}; }

private:
    /// Where `viewId` is or would go.
    size_t Slot(int32_t viewId) const;

    std::vector<int32_t> m_ids;
    std::vector<NetObject> m_objects;
};

} // namespace server
