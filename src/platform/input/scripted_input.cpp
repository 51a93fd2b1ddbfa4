/*
 * Acts as a device driven from code: the setters change raw lists, and Sample copies them into the
 * lists that Axis, Button and HoldsNothing read. Taps are merged into the held list for one sample
 * and then dropped.
 */
#include "platform/input/scripted_input.h"

#include "platform/core/same_name.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool Holds(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(), [name](const std::string& n) { return SameName(n, name); });
}

void Add(std::vector<std::string>& names, std::string_view name) {
    if (!Holds(names, name)) {
        names.emplace_back(name);
    }
}

} // namespace

void ScriptedInput::SetAxis(std::string_view name, float value) {
    const float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    for (AxisValue& a : m_rawAxes) {
        if (SameName(a.name, name)) {
            a.value = v;
            return;
        }
    }
    m_rawAxes.push_back(AxisValue{std::string(name), v});
}

void ScriptedInput::Press(std::string_view name) {
    Add(m_rawHeld, name);
}

void ScriptedInput::Release(std::string_view name) {
    std::erase(m_rawHeld, name);
}

void ScriptedInput::Tap(std::string_view name) {
    Add(m_taps, name);
}

// The sampled lists are left alone, so the current frame's values stand until the next Sample.
// Taps not yet sampled are lost.
void ScriptedInput::Clear() {
    m_rawAxes.clear();
    m_rawHeld.clear();
    m_taps.clear();
}

void ScriptedInput::Sample() {
    m_axes = m_rawAxes;
    m_held = m_rawHeld;
    for (const std::string& tap : m_taps) {
        // Merged into m_held, not m_rawHeld, so the next copy drops the tap by itself unless Press
        // holds the same name.
        Add(m_held, tap);
    }
    m_taps.clear();
}

float ScriptedInput::Axis(std::string_view name) const {
    for (const AxisValue& a : m_axes) {
        if (SameName(a.name, name)) {
            return a.value;
        }
    }
    return 0.0f;
}

bool ScriptedInput::Button(std::string_view name) const {
    return Holds(m_held, name);
}

bool ScriptedInput::HoldsNothing() const {
    // An axis set back to 0 stays in the list, so the values are checked rather than the list's
    // size.
    return m_held.empty() &&
           std::all_of(m_axes.begin(), m_axes.end(), [](const AxisValue& a) { return a.value == 0.0f; });
}

} // namespace engine
