#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/scene/template.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A scene's pool of reusable template instances, found by name ("Creator", "UI"). Spawning hands out an
/// instance that was returned earlier (or builds a new one), places it and calls OnSpawned on its
/// components; despawning calls OnDespawned and deactivates it. Components reset their per-life state in
/// OnDespawned. A pending timed return is dropped as soon as the instance goes back by any other way, so
/// a stale timer never returns a later life of the same instance.
class ObjectPool : public Component {
public:
    explicit ObjectPool(std::string name) : poolName(std::move(name)) {}

    std::string poolName;

    /// The world's live pool of that name, or nullptr.
    static ObjectPool* Find(World& world, std::string_view name);
    /// The current world's live pool of that name, or nullptr.
    static ObjectPool* Find(std::string_view name);

    /// Hands out an instance of `tmpl` at the world position and rotation, under `parent` (nullptr: the
    /// scene root of the pool's world).
    Transform& Spawn(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);

    /// Returns the instance now (delay <= 0) or after `delay` seconds of scaled game time. Objects that
    /// are not out of this pool are ignored.
    void Despawn(Transform& instance, float delay = 0.0f);
    /// Returns every instance that is out.
    void DespawnAll();

    bool IsSpawned(const GameObject& instance) const;
    int spawnedCount() const;
    int instanceCount() const { return int(m_entries.size()); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Entry {
        ObjectId id;
        const Template* tmpl;
        std::string templateName;
        uint32_t life = 0; ///< moves on at every return, which voids older timers
        bool spawned = false;
    };
    Entry* FindEntry(const GameObject& go);
    const Entry* FindEntry(const GameObject& go) const;
    void ReturnNow(Entry& entry);

    std::vector<Entry> m_entries;
};

} // namespace engine
