#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// One argument of FormatText: an integer, a real number or a text.
class FormatArg {
public:
    template <std::integral T> FormatArg(T v) : m_value(int64_t(v)) {}
    template <std::floating_point T> FormatArg(T v) : m_value(double(v)) {}
    FormatArg(std::string_view v) : m_value(std::string(v)) {}
    FormatArg(const std::string& v) : m_value(v) {}
    FormatArg(const char* v) : m_value(std::string(v)) {}

    const std::variant<int64_t, double, std::string>& value() const { return m_value; }

private:
    std::variant<int64_t, double, std::string> m_value;
};

/// Fills the placeholders of `pattern` with `args`: "{0}" is the first argument as is, "{0:n0}" groups
/// digits by thousands with commas ("{0:n2}" keeps two decimals), "{0:00}" pads with zeros to at least two
/// digits (as many as there are zeros; "0.0" keeps one decimal), "{0:dN}" and "{0:fN}" pad or fix decimals.
/// "{{" and "}}" are literal braces. A placeholder with no matching argument or an unknown format stays as
/// written (or is shown plainly) and logs one line naming the pattern.
std::string FormatTextArgs(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args> std::string FormatText(std::string_view pattern, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatTextArgs(pattern, list);
}

} // namespace engine
