#pragma once

#include "platform/input/input_codes.h"

#include <optional>
#include <string_view>

namespace engine {

/// The key a name stands for, spelled as SDL names its keys ("Escape", "Return", "Up", "Left Shift", "W"),
/// ignoring case. Keys the keyboard device does not know read as none.
std::optional<Key> KeyFromName(std::string_view name);

} // namespace engine
