/*
 * Turns a window size given as text into two checked side lengths, splitting at the first 'x' and
 * holding both halves to the same strict number rule.
 */
#include "platform/graphics/window_settings.h"

#include <charconv>

namespace engine {
namespace {

// A whole number 1..kMaxWindowSide filling all of `text`: no sign, no spaces, nothing after it.
bool ParseSide(std::string_view text, int& side) {
    // std::from_chars would accept a leading minus, so the first character must be a digit.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops quietly at the first non-digit, so "1920x1080x2" fails here: its second half
    // ends at 1080, before "x2".
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxWindowSide) {
        return false;
    }
    side = value;
    return true;
}

} // namespace

bool ParseWindowSize(std::string_view text, WindowSettings& settings, std::string& error) {
    const size_t x = text.find('x');
    int width = 0, height = 0;
    if (x == std::string_view::npos || !ParseSide(text.substr(0, x), width) || !ParseSide(text.substr(x + 1), height)) {
        error = "window size '" + std::string(text) + "' is not WIDTHxHEIGHT with sides 1 to " +
                std::to_string(kMaxWindowSide) + " (for example 1920x1080)";
        return false;
    }
    settings.width = width;
    settings.height = height;
    return true;
}

} // namespace engine
