#include "platform/input/input_system.h"

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

InputSystem::InputSystem() {
    for (std::string_view name : kAxes) {
        m_axes.emplace(name, 0.0f);
    }
    for (std::string_view name : kButtons) {
        m_buttons.emplace(name, ButtonState{});
    }
}

InputSystem& InputSystem::Of(World& world) {
    if (auto* existing = world.GetSystem<InputSystem>()) {
        return *existing;
    }
    return world.AddSystem<InputSystem>();
}

void InputSystem::RemoveDevice(InputDevice& device) {
    auto it = std::find_if(m_added.begin(), m_added.end(), [&](const auto& d) { return d.get() == &device; });
    ENGINE_ASSERT(it != m_added.end(), "InputSystem::RemoveDevice: not a device added with AddDevice");
    m_added.erase(it);
}

std::vector<InputDevice*> InputSystem::Devices() {
    std::vector<InputDevice*> out{&m_keyboard, &m_mouse, &m_touchscreen};
    for (const auto& d : m_added) {
        out.push_back(d.get());
    }
    return out;
}

void InputSystem::SampleInput() {
    const std::vector<InputDevice*> devices = Devices();
    std::vector<const InputDevice*> feeders;
    for (InputDevice* d : devices) {
        d->Sample();
        if (d->FeedsTouchControls()) {
            feeders.push_back(d);
        }
    }
    for (auto& [name, value] : m_axes) {
        value = 0.0f;
        for (const InputDevice* d : devices) {
            const float v = d->Axis(name);
            if (std::abs(v) > std::abs(value)) {
                value = v;
            }
        }
    }
    for (auto& [button, state] : m_buttons) {
        const std::string& name = button;
        const bool held = std::any_of(devices.begin(), devices.end(), [&](auto* d) { return d->Button(name); });
        state.Latch(held);
    }

    m_pointers = m_touchscreen.touches();
    if (auto mousePointer = m_mouse.pointer()) {
        m_pointers.push_back(*mousePointer);
    }
    m_touchKit.Route(m_pointers, feeders);
}

float InputSystem::GetAxis(std::string_view name) const {
    auto it = m_axes.find(name);
    if (it == m_axes.end()) {
        if (m_reportedNames.emplace(name).second) {
            Log::Line("Input: no axis named \"" + std::string(name) + "\"; it reads as 0");
        }
        return 0.0f;
    }
    return it->second;
}

const ButtonState& InputSystem::GetButton(std::string_view name) const {
    static const ButtonState kReleased;
    auto it = m_buttons.find(name);
    if (it == m_buttons.end()) {
        if (m_reportedNames.emplace(name).second) {
            Log::Line("Input: no button named \"" + std::string(name) + "\"; it reads as released");
        }
        return kReleased;
    }
    return it->second;
}

std::vector<std::string> InputSystem::GetJoystickNames() const {
    std::vector<std::string> names;
    for (const auto& d : m_added) {
        if (std::string name = d->JoystickName(); !name.empty()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

} // namespace engine
