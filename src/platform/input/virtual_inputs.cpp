#include "platform/input/virtual_inputs.h"

#include "platform/core/log.h"

#include <cmath>

namespace engine {

VirtualInputs::VirtualInputs(std::string owner) : m_owner(std::move(owner)) {
    for (std::string_view name : kAxes) {
        m_axes.emplace(name, 0.0f);
    }
    for (std::string_view name : kButtons) {
        m_buttons.emplace(name, Button{});
    }
}

void VirtualInputs::BeginFrame() {
    for (auto& [name, value] : m_axes) {
        value = 0.0f;
    }
    for (auto& [name, button] : m_buttons) {
        button.heldThisFrame = false;
    }
}

void VirtualInputs::OfferAxis(std::string_view name, float value) {
    auto it = m_axes.find(name);
    if (it == m_axes.end()) {
        it = m_axes.emplace(std::string(name), 0.0f).first;
    }
    if (std::abs(value) > std::abs(it->second)) {
        it->second = value;
    }
}

void VirtualInputs::OfferButton(std::string_view name, bool held) {
    auto it = m_buttons.find(name);
    if (it == m_buttons.end()) {
        it = m_buttons.emplace(std::string(name), Button{}).first;
    }
    it->second.heldThisFrame = it->second.heldThisFrame || held;
}

void VirtualInputs::Offer(const InputDevice& device) {
    for (auto& [name, value] : m_axes) {
        if (const float v = device.Axis(name); std::abs(v) > std::abs(value)) {
            value = v;
        }
    }
    for (auto& [name, button] : m_buttons) {
        button.heldThisFrame = button.heldThisFrame || device.Button(name);
    }
}

void VirtualInputs::Latch() {
    for (auto& [name, button] : m_buttons) {
        button.state.Latch(button.heldThisFrame);
    }
}

float VirtualInputs::GetAxis(std::string_view name) const {
    auto it = m_axes.find(name);
    if (it == m_axes.end()) {
        if (m_reportedNames.emplace(name).second) {
            Log::Line(m_owner + ": no axis named \"" + std::string(name) + "\"; it reads as 0");
        }
        return 0.0f;
    }
    return it->second;
}

const ButtonState& VirtualInputs::GetButton(std::string_view name) const {
    static const ButtonState kReleased;
    auto it = m_buttons.find(name);
    if (it == m_buttons.end()) {
        if (m_reportedNames.emplace(name).second) {
            Log::Line(m_owner + ": no button named \"" + std::string(name) + "\"; it reads as released");
        }
        return kReleased;
    }
    return it->second.state;
}

} // namespace engine
