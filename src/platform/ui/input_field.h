#pragma once

#include "platform/core/component.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A text the player types into.
class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0; ///< 0: no limit (counted in characters)
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    /// Called with the new text after each change from typing, Backspace or Submit (not when code sets `text`).
    std::vector<std::function<void(const std::string&)>> onValueChanged;

    /// Sets the text as typed (cut to the limit) and ends the edit.
    void Submit(const std::string& typed);
    /// Adds typed text at the end, whole characters only, as many as the limit leaves room for.
    void Type(std::string_view utf8);
    /// Removes the last character (all of its bytes).
    void Backspace();

private:
    void Changed(const std::string& before);
};

} // namespace engine
