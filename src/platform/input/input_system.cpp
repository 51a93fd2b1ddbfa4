/*
 * Runs the input phase for one world: SampleInput samples each device, offers it to the merged
 * virtual values, latches those, then hands the frame's pointers to the touch kit. m_added owns
 * the added devices and m_gamepads points into it, so the two lists must change together.
 */
#include "platform/input/input_system.h"

#include "platform/core/assert.h"
#include "platform/core/world.h"
#include "platform/input/gamepad.h"

#include <algorithm>

namespace engine {

InputSystem::InputSystem() : m_touchKit(*this) {}

InputSystem& InputSystem::Of(World& world) {
    return world.EnsureSystem<InputSystem>();
}

void InputSystem::RemoveDevice(InputDevice& device) {
    auto it = std::find_if(m_added.begin(), m_added.end(), [&](const auto& d) { return d.get() == &device; });
    ENGINE_ASSERT(it != m_added.end(), "InputSystem::RemoveDevice: not a device added with AddDevice");
    // Must come before the erase below, which destroys the device. For a device that is no gamepad
    // the cast gives null, which the list never holds, so nothing is removed.
    std::erase(m_gamepads, dynamic_cast<const Gamepad*>(&device));
    m_added.erase(it);
}

void InputSystem::Added(InputDevice& device) {
    if (const auto* pad = dynamic_cast<const Gamepad*>(&device)) {
        m_gamepads.push_back(pad);
    }
}

void InputSystem::SampleInput() {
    m_feeders.clear();
    m_values.BeginFrame();
    ForEachDevice([this](InputDevice& d) {
        d.Sample();
        m_values.Offer(d);
        if (d.FeedsTouchControls()) {
            m_feeders.push_back(&d);
        }
    });
    m_values.Latch();

    m_pointers = m_touchscreen.touches();
    if (auto mousePointer = m_mouse.pointer()) {
        m_pointers.push_back(*mousePointer);
    }
    // Comes last because the kit reads the feeders' values, which must already be sampled for this
    // frame.
    m_touchKit.Route(m_pointers, m_feeders);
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
