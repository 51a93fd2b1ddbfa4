/*
 * Translates key names to Key values by a linear search through a fixed table, ignoring case. A
 * name must match a whole entry, so "left shift" finds Key::LeftShift while "Shift" finds nothing
 * and yields nullopt.
 */
#include "platform/input/key_names.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

// SDL's own names, so a script reads like the key that SDL reports for a real press.
constexpr std::array<std::pair<std::string_view, Key>, 17> kNames{{
    {"Up", Key::UpArrow},
    {"Down", Key::DownArrow},
    {"Left", Key::LeftArrow},
    {"Right", Key::RightArrow},
    {"W", Key::W},
    {"A", Key::A},
    {"S", Key::S},
    {"D", Key::D},
    {"J", Key::J},
    {"K", Key::K},
    {"Space", Key::Space},
    {"Left Ctrl", Key::LeftControl},
    {"Left Shift", Key::LeftShift},
    {"Return", Key::Return},
    {"Escape", Key::Escape},
    {"Backspace", Key::Backspace},
    {"F3", Key::F3},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is defined only for unsigned char values and EOF, so a char that may be
        // negative is cast first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    for (const auto& [spelled, key] : kNames) {
        if (SameIgnoringCase(spelled, name)) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace engine
