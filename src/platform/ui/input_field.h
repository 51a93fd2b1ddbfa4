#pragma once

#include "platform/core/component.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// A text the player types into.
class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0; ///< 0: no limit (counted in characters)
    std::vector<std::function<void(const std::string&)>> onEndEdit;

    /// Sets the text as typed (cut to the limit) and ends the edit.
    void Submit(const std::string& typed);
};

} // namespace engine
