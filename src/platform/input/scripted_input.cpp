#include "platform/input/scripted_input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ScriptedInput::SetAxis(const std::string& name, float value) {
    m_rawAxes[name] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void ScriptedInput::Press(const std::string& name) {
    m_rawHeld.insert(name);
}

void ScriptedInput::Release(const std::string& name) {
    m_rawHeld.erase(name);
}

void ScriptedInput::Tap(const std::string& name) {
    m_taps.insert(name);
}

void ScriptedInput::Clear() {
    m_rawAxes.clear();
    m_rawHeld.clear();
    m_taps.clear();
}

void ScriptedInput::Sample() {
    m_axes = m_rawAxes;
    m_held = m_rawHeld;
    m_held.insert(m_taps.begin(), m_taps.end());
    m_taps.clear();
}

float ScriptedInput::Axis(std::string_view name) const {
    auto it = m_axes.find(name);
    return it == m_axes.end() ? 0.0f : it->second;
}

bool ScriptedInput::Button(std::string_view name) const {
    return m_held.contains(name);
}

} // namespace engine
