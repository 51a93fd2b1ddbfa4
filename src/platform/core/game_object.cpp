/*
 * Passes changes to a scene object on to the parts that act on them: the World hears of activation
 * and new components, the Transform of a layer change. Messages stay on this object's components,
 * while name search descends through the Transform's children.
 */
#include "platform/core/game_object.h"

#include "platform/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), m_world(world), m_transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) {
        return;
    }
    m_activeSelf = active;
    m_world.RefreshActivation(*this);
}

void GameObject::SetLayer(int layer) {
    ENGINE_ASSERT(layer >= 0 && layer < 32, "layers are 0 to 31");
    m_layer = layer;
    m_transform.Changed();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    ENGINE_ASSERT(!m_destroying, "cannot add a component to an object that is being destroyed");
    Component& c = *component;
    // Set before the World is told, since the component's own GetComponent calls go through this
    // pointer.
    c.m_object = this;
    m_components.push_back(std::move(component));
    m_world.OnComponentAttached(c);
}

bool GameObject::SendMessage(std::string_view message, const std::any& argument) {
    bool handled = false;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < m_components.size(); ++i) {
        // OnMessage stands left of the ||, so components after one that handled the message still
        // get it.
        handled = m_components[i]->OnMessage(message, argument) || handled;
    }
    return handled;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (const Transform* child : m_transform.children()) {
        GameObject& go = child->gameObject();
        if (go.name == childName) {
            return &go;
        }
        if (GameObject* found = go.FindChild(childName)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace engine
