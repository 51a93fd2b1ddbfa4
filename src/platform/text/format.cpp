/*
 * Builds display text from a pattern with numbered placeholders and a list of typed arguments.
 * FormatTextArgs walks the pattern once, copies literal text and passes each placeholder's
 * argument and format to Formatted, which chooses between Plain and Number. Number does the
 * rounding, padding and grouping for every numeric format. A faulty placeholder does not stop the
 * output; it goes through ReportOnce, whose set of patterns is the state kept between calls.
 */
#include "platform/text/format.h"

#include "platform/core/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

namespace engine {
namespace {

// Keyed by the pattern alone, so a pattern drawn every frame logs one line, and a second,
// different fault in the same pattern is not logged.
void ReportOnce(std::string_view pattern, std::string_view fault) {
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(pattern)).second) {
        Log::Line("text format \"" + std::string(pattern) + "\": " + std::string(fault) + "; shown as written");
    }
}

// The argument must not hold a text, since std::get would throw; Formatted deals with texts before
// calling this.
double AsNumber(const FormatArg& arg) {
    if (const auto* i = std::get_if<int64_t>(&arg.value())) {
        return double(*i);
    }
    return std::get<double>(arg.value());
}

std::string Plain(const FormatArg& arg) {
    const auto& v = arg.value();
    if (const auto* i = std::get_if<int64_t>(&v)) {
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&v)) {
        char buffer[32];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, so 0.1 gives "0.1"; 32 bytes are enough for any double.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *d).ptr;
        return std::string(buffer, end);
    }
    return std::get<std::string>(v);
}

// Digits of |value| with `decimals` places, the integer part padded to `minDigits` and grouped when asked.
std::string Number(double value, int decimals, int minDigits, bool grouped) {
    char buffer[64];
    // The sign is dropped here and put back below, so padding and grouping work on digits alone.
    const double magnitude = std::fabs(value);
    std::string_view digits;
    if (decimals == 0 && magnitude < 1e15) {
        // Whole numbers (a score counting up in the HUD, every frame): rounded as printf rounds, to the
        // nearest and halves to even, without its cost; below 1e15 every rounded value is exact.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, uint64_t(std::nearbyint(magnitude))).ptr;
        digits = std::string_view(buffer, size_t(end - buffer));
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
        digits = buffer;
    }
    // With no decimal point, find gives npos and min turns it into the length, so the fraction
    // appended at the end is empty.
    const size_t point = std::min(digits.find('.'), digits.size());
    const std::string_view whole = digits.substr(0, point);
    const size_t padding = minDigits > int(whole.size()) ? size_t(minDigits) - whole.size() : 0;
    const size_t wholeDigits = padding + whole.size();
    // A negative value that rounds to zero loses its sign: -0.4 with no decimals shows "0", not
    // "-0".
    const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string_view::npos;
    std::string out;
    out.reserve(1 + wholeDigits + wholeDigits / 3 + digits.size() - point);
    if (negative) {
        out += '-';
    }
    for (size_t i = 0; i < wholeDigits; ++i) {
        // A comma goes wherever a multiple of three digits remains: for 1234567 that is before i =
        // 1 and i = 4, giving "1,234,567".
        if (grouped && i > 0 && (wholeDigits - i) % 3 == 0) {
            out += ',';
        }
        out += i < padding ? '0' : whole[i - padding];
    }
    out += digits.substr(point);
    return out;
}

// Parses the digits after a one-letter format ("n0", "d3"); `fallback` when there are none.
bool Precision(std::string_view digits, int fallback, int& out) {
    if (digits.empty()) {
        out = fallback;
        return true;
    }
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // The digits must run to the end of the format, so "n2x" is refused, as is a count above 20.
    return ec == std::errc() && end == digits.data() + digits.size() && out <= 20;
}

// Returns false for an unknown format, but `out` is still filled with the plain value so the
// caller has something to show.
bool Formatted(const FormatArg& arg, std::string_view format, std::string& out) {
    // Texts ignore number formats, as they would in the editor's preview.
    if (format.empty() || std::holds_alternative<std::string>(arg.value())) {
        out = Plain(arg);
        return true;
    }
    const double v = AsNumber(arg);
    const char kind = char(format[0] | 0x20); // lower case
    int precision = 0;
    if ((kind == 'n' || kind == 'f') && Precision(format.substr(1), 2, precision)) {
        out = Number(v, precision, 1, kind == 'n');
        return true;
    }
    // A real number does not match 'd' and ends up shown plainly; the integer 7 with "d3" gives
    // "007".
    if (kind == 'd' && std::holds_alternative<int64_t>(arg.value()) && Precision(format.substr(1), 1, precision)) {
        out = Number(v, 0, precision, false);
        return true;
    }
    // What is left is a picture made of zeros: "00.0" has two whole digits and one decimal, so
    // 3.14159 becomes "03.1".
    const size_t point = format.find('.');
    const std::string_view whole = format.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : format.substr(point + 1);
    if (!whole.empty() && whole.find_first_not_of('0') == std::string_view::npos &&
        fraction.find_first_not_of('0') == std::string_view::npos) {
        out = Number(v, int(fraction.size()), int(whole.size()), false);
        return true;
    }
    out = Plain(arg);
    return false;
}

} // namespace

std::string FormatTextArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}". A lone
        // closing brace is copied as it is.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            ReportOnce(pattern, "an opening brace is never closed");
            out.append(pattern.substr(i));
            break;
        }
        const std::string_view inside = pattern.substr(i + 1, close - i - 1);
        const size_t colon = inside.find(':');
        const std::string_view indexText = inside.substr(0, colon);
        const std::string_view format = colon == std::string_view::npos ? "" : inside.substr(colon + 1);
        size_t index = 0;
        const auto [end, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The index must be all digits and within the arguments, so "{}", "{-1}" and "{0x}" are
        // copied unchanged.
        if (ec != std::errc() || end != indexText.data() + indexText.size() || index >= args.size()) {
            ReportOnce(pattern, "placeholder {" + std::string(inside) + "} has no argument");
            out.append(pattern.substr(i, close - i + 1));
        } else {
            std::string text;
            if (!Formatted(args[index], format, text)) {
                ReportOnce(pattern, "format \"" + std::string(format) + "\" is not known");
            }
            // The inserted text is not scanned again, so braces inside an argument appear as they
            // are.
            out += text;
        }
        // Stops on the closing brace; the loop's own increment then steps past it.
        i = close;
    }
    return out;
}

} // namespace engine
