/*
 * Changes the state of UI controls and tells their listeners. Button, InputField, Selector and
 * Toggle settle their state first, then call a copy of the listener list in order. Popup keeps no
 * state of its own and asks its game object.
 */
#include "platform/ui/widgets.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace engine {

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    // Copy: a listener may change the list (a screen rebuilding its buttons).
    const auto listeners = onClick;
    for (const auto& listener : listeners) {
        listener();
    }
}

void InputField::Submit(const std::string& typed) {
    text = typed;
    if (characterLimit > 0) {
        // Count UTF-8 characters, not bytes, so a limit never cuts a character in two.
        int characters = 0;
        size_t cut = text.size();
        for (size_t i = 0; i < text.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a character and are not counted. With a limit of
            // 2, "héé" is cut at byte 3, where the third character starts, leaving "hé".
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == characterLimit) {
                cut = i;
                break;
            }
        }
        text.resize(cut);
    }
    const auto listeners = onEndEdit;
    for (const auto& listener : listeners) {
        listener(text);
    }
}

void Popup::Open() { gameObject().SetActive(true); }

void Popup::Close() { gameObject().SetActive(false); }

bool Popup::isOpen() const { return gameObject().activeSelf(); }

float Bar::displayValue() const { return std::clamp(value, 0.0f, 1.0f); }

void Selector::Select(int i) {
    if (options.empty()) {
        return;
    }
    const int n = int(options.size());
    // % keeps the sign of i, hence the added n: with 3 options, -1 gives (-1 + 3) % 3 = 2, and 3
    // gives 0.
    index = ((i % n) + n) % n;
    const auto listeners = onValueChanged;
    for (const auto& listener : listeners) {
        listener(index);
    }
}

void Toggle::SetIsOn(bool on) {
    // Setting the current state again is silent, while Selector::Select calls its listeners even
    // for an unchanged index.
    if (isOn == on) {
        return;
    }
    isOn = on;
    const auto listeners = onValueChanged;
    for (const auto& listener : listeners) {
        listener(isOn);
    }
}

} // namespace engine
