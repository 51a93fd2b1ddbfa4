#pragma once

#include "platform/core/assert.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A scene object: a name, a layer (0 to 31), an active flag, a Transform and components. Created through
/// World::CreateObject or by instantiating a template; destroyed with World::Destroy (at the end of the
/// frame). Its components are owned by it and live exactly as long as it does.
class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;

    World& world() const { return m_world; }
    ObjectId id() const { return m_id; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    int layer() const { return m_layer; }
    /// Moves the object to a physics layer (0 to 31); its colliders filter by the new layer from the next
    /// physics step and query on.
    void SetLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    /// False when this object or any parent is inactive.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Activates or deactivates the object: OnEnable/OnDisable run on the components whose liveness
    /// changes, Awake on those that were never active, and deactivation stops their routines.
    void SetActive(bool active);

    /// Destroy has been requested; the object goes at the end of the frame.
    bool destroying() const { return m_destroying; }

    /// Adds a component. On a live object Awake and OnEnable run at once; while a template or scene is
    /// being built they run when the build is done.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    template <class T> T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }

    /// On this object or the nearest parent that has one.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    /// On this object and its descendants, depth first in child order; inactive objects only if asked.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(*this, includeInactive, out);
        return out;
    }

    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    /// Components in the order they were added; valid until a component is added, do not store.
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    /// Delivers a message by name to every component of this object (OnMessage); true if one handled it.
    bool SendMessage(std::string_view message, const std::any& argument = {});

    /// Finds a descendant by name (depth first), or nullptr.
    GameObject* FindChild(std::string_view childName) const;

private:
    friend class World;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);

    template <class T> static void CollectInChildren(const GameObject& go, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !go.m_activeInHierarchy) {
            return;
        }
        for (const auto& c : go.m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (const Transform* child : go.m_transform.children()) {
            CollectInChildren<T>(child->gameObject(), includeInactive, out);
        }
    }

    World& m_world;
    ObjectId m_id;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    bool m_constructing = false;
};

template <class T> T* Component::GetComponent() const {
    return m_object->GetComponent<T>();
}
template <class T> T* Component::GetComponentInParent() const {
    return m_object->GetComponentInParent<T>();
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_object->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_object->GetComponentInChildren<T>(includeInactive);
}

template <class T> Ref<T>::Ref(T* target) : m_ptr(target) {
    if (target) {
        if constexpr (std::is_same_v<T, GameObject>) {
            m_id = target->id();
        } else if constexpr (std::is_same_v<T, Transform>) {
            m_id = target->gameObject().id();
        } else {
            m_id = target->gameObject().id();
        }
    }
}

} // namespace engine
