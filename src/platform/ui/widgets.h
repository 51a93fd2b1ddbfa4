#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine {

/// A clickable control. Clicks and touches on its rect call the listeners while it is interactable.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    /// Delivers a click as a press on the screen would; ignored when not interactable or not live.
    void Click();
};

/// A text the player types into.
class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0; ///< 0: no limit (counted in characters)
    std::vector<std::function<void(const std::string&)>> onEndEdit;

    /// Sets the text as typed (cut to the limit) and ends the edit.
    void Submit(const std::string& typed);
};

/// A window over the screen; open shows its object, close hides it.
class Popup : public Component {
public:
    void Open();
    void Close();
    bool isOpen() const;
};

/// A meter from 0 to 1. Values above 1 show as a full bar; the value itself is kept as given.
class Bar : public Component {
public:
    float value = 0.0f;
    /// The part of the bar drawn full, 0 to 1.
    float displayValue() const;
};

/// A choice of one option among several, stepped left and right.
class Selector : public Component {
public:
    std::vector<std::string> options;
    int index = 0;
    std::vector<std::function<void(int)>> onValueChanged;

    void Select(int i);
    void Next() { Select(index + 1); }
    void Previous() { Select(index - 1); }
};

/// An on/off switch.
class Toggle : public Component {
public:
    bool isOn = false;
    std::vector<std::function<void(bool)>> onValueChanged;

    void SetIsOn(bool on);
};

} // namespace engine
