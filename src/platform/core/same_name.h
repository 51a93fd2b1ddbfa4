#pragma once

#include <string_view>

namespace engine {

/// Whether two names are the same, for the short lists of names looked up every frame (virtual buttons,
/// animator parameters). Names that differ mostly differ in length or at either end, so those are tested
/// before the characters are compared in full.
inline bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a.front() == b.front() && a.back() == b.back() && a == b));
}

} // namespace engine
