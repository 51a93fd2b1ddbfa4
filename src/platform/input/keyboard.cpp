/*
 * Turns raw key events into per-frame states. SetKey and ReleaseAll write only raw flags; Sample
 * latches them into m_keys, from which key, Axis and Button answer until the next Sample. Three
 * summary flags let Sample skip its loop while the keyboard is idle.
 */
#include "platform/input/keyboard.h"

#include "platform/core/assert.h"

namespace engine {

void Keyboard::SetKey(Key key, bool pressed) {
    ENGINE_ASSERT(key < Key::Count, "Keyboard::SetKey: not a key");
    m_raw[size_t(key)] = pressed;
    m_touched = true;
    if (pressed) {
        m_pressedSinceSample[size_t(key)] = true;
    }
}

void Keyboard::ReleaseAll() {
    m_raw.fill(false);
    m_touched = true;
}

const ButtonState& Keyboard::key(Key key) const {
    ENGINE_ASSERT(key < Key::Count, "Keyboard::key: not a key");
    return m_keys[size_t(key)];
}

void Keyboard::Sample() {
    // m_anyEdge buys one more pass after a release: the sample that sees it sets up, and the next
    // must run to clear it.
    if (!m_touched && !m_anyHeld && !m_anyEdge) {
        return; // every key released and settled: the latch would give the same
    }
    m_touched = false;
    m_anyHeld = false;
    m_anyEdge = false;
    for (size_t i = 0; i < m_raw.size(); ++i) {
        ButtonState& k = m_keys[i];
        // A press and release between samples leaves m_raw false but still latches as held here;
        // the next sample then reports up.
        k.Latch(m_raw[i] || m_pressedSinceSample[i]);
        m_anyHeld = m_anyHeld || k.held;
        m_anyEdge = m_anyEdge || k.down || k.up;
    }
    m_pressedSinceSample.fill(false);
}

float Keyboard::Axis(std::string_view name) const {
    if (name == "Horizontal") {
        // Opposite keys cancel: Right with A gives 1 - 1 = 0, while Right with D is still 1.
        return float(Held(Key::RightArrow, Key::D)) - float(Held(Key::LeftArrow, Key::A));
    }
    if (name == "Vertical") {
        return float(Held(Key::UpArrow, Key::W)) - float(Held(Key::DownArrow, Key::S));
    }
    return 0.0f;
}

bool Keyboard::Button(std::string_view name) const {
    if (name == "Fire1") {
        return key(Key::Space).held || key(Key::J).held || key(Key::LeftControl).held;
    }
    if (name == "Fire2") {
        return Held(Key::LeftShift, Key::K);
    }
    if (name == "Submit") {
        return key(Key::Return).held;
    }
    if (name == "Cancel") {
        return key(Key::Escape).held;
    }
    return false;
}

} // namespace engine
