/*
 * Keeps instances of templates for reuse instead of destroying them. Spawn takes a free entry of
 * the same template name or instantiates a new one; Despawn and DespawnAll go through ReturnNow,
 * which deactivates the object and keeps its entry. Pools register themselves in Awake, which is
 * how Find reaches them by name.
 */
#include "platform/scene/object_pool.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"

#include <algorithm>

namespace engine {
namespace {

void Notify(GameObject& root, bool spawned) {
    for (Component* c : root.GetComponentsInChildren<Component>(true)) {
        if (spawned) {
            c->OnSpawned();
        } else {
            c->OnDespawned();
        }
    }
}

} // namespace

ObjectPool* ObjectPool::Find(std::string_view name) {
    return Find(World::Current(), name);
}

ObjectPool* ObjectPool::Find(World& world, std::string_view name) {
    for (ObjectPool* p : world.EnsureSystem<Registry<ObjectPool>>().items()) {
        if (p->poolName == name && !p->gameObject().destroying()) {
            return p;
        }
    }
    return nullptr;
}

void ObjectPool::Awake() {
    world().EnsureSystem<Registry<ObjectPool>>().Add(*this);
}

void ObjectPool::OnDestroy() {
    world().EnsureSystem<Registry<ObjectPool>>().Remove(*this);
}

ObjectPool::Entry* ObjectPool::FindEntry(const GameObject& go) {
    for (Entry& e : m_entries) {
        if (e.id == go.id()) {
            return &e;
        }
    }
    return nullptr;
}

const ObjectPool::Entry* ObjectPool::FindEntry(const GameObject& go) const {
    return const_cast<ObjectPool*>(this)->FindEntry(go);
}

Transform& ObjectPool::Spawn(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    // Instances live at the scene root unless given a parent: a deep parent chain would cost every
    // position lookup of every pickup.
    Transform* home = parent;
    for (Entry& e : m_entries) {
        // Matched by name, not by address, so templates with equal names share their instances.
        if (e.spawned || e.templateName != tmpl.name) {
            continue;
        }
        GameObject* go = Resolve(e.id);
        // An entry whose object is gone stays in the list and is passed over.
        if (!go || go->destroying()) {
            continue;
        }
        e.spawned = true;
        Transform& t = go->transform();
        // Parent, then pose, then activation, so that OnSpawned finds the object in place and
        // active.
        t.SetParent(home, false);
        t.SetPositionAndRotation(position, rotation);
        go->SetActive(true);
        Notify(*go, true);
        return t;
    }
    GameObject& go = Instantiate(world(), tmpl, position, rotation, home);
    // Recorded before the notification, so an OnSpawned that despawns its own object finds the
    // entry.
    m_entries.push_back(Entry{go.id(), &tmpl, tmpl.name, 0, true});
    Notify(go, true);
    return go.transform();
}

void ObjectPool::ReturnNow(Entry& entry) {
    GameObject* go = Resolve(entry.id);
    // Cleared before OnDespawned runs, so a handler that despawns the same object again is
    // ignored.
    entry.spawned = false;
    ++entry.life;
    if (!go) {
        return;
    }
    Notify(*go, false);
    go->SetActive(false);
}

void ObjectPool::Despawn(Transform& instance, float delay) {
    Entry* e = FindEntry(instance.gameObject());
    if (!e || !e->spawned) {
        return;
    }
    if (delay <= 0.0f) {
        ReturnNow(*e);
        return;
    }
    // Copies, not the entry pointer, since the list may grow before the timer fires.
    const ObjectId id = e->id;
    const uint32_t life = e->life;
    Invoke("Despawn", delay, [this, id, life] {
        for (Entry& entry : m_entries) {
            // `life` guards against reuse: despawned with a 5 second delay at life 0, returned
            // early and spawned again, the entry is at life 1, and the old timer leaves it alone.
            if (entry.id == id && entry.spawned && entry.life == life) {
                ReturnNow(entry);
            }
        }
    });
}

void ObjectPool::DespawnAll() {
    for (Entry& e : m_entries) {
        if (e.spawned) {
            ReturnNow(e);
        }
    }
}

bool ObjectPool::IsSpawned(const GameObject& instance) const {
    const Entry* e = FindEntry(instance);
    return e && e->spawned;
}

int ObjectPool::spawnedCount() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.spawned; }));
}

} // namespace engine
