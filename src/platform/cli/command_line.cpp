/*
 * Builds flags whose values are checked by callbacks while CLI11 parses, and turns every outcome
 * into a Parsed. Each public adder wraps its own check in a callback and hands it to AddReader; a
 * bad value throws a CLI::ValidationError, which Parse catches and folds into a one-line error.
 * The callbacks hold references to the callers' target variables, so those must outlive the parse.
 * ParseMain then maps the result to output and an exit code.
 */
#include "platform/cli/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace engine::cli {
namespace {

// Succeeds only if the number uses up the whole text: "12x" stops at the x and fails, as do a
// leading space, a plus sign and a value too large for T. A failed read may still have written to
// out, as "12x" does, so callers pass a local.
template <class T> bool ReadAll(std::string_view text, T& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Stream formatting drops trailing zeros, so 0.5 stays "0.5" where std::to_string would give
// "0.500000".
std::string Short(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The exception leaves the reading callback and ends in Parse's ParseError handler, which appends
// the usage.
[[noreturn]] void Refuse(const std::string& name, const std::string& value, const std::string& accepted) {
    throw CLI::ValidationError(name + " '" + value + "' is not " + accepted);
}

// Options are added with their value type spelled for the help text, and as callbacks so that every value
// is read here, in full, instead of by CLI11's lenient conversions.
CLI::Option* AddReader(CLI::App& app, const std::string& name, const std::string& help, const std::string& typeName,
                       std::function<void(const std::string&)> read) {
    CLI::Option* option = app.add_option_function<std::string>(name, std::move(read), help);
    // A flag given twice keeps its last value, as a shell alias followed by an override expects.
    option->type_name(typeName)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    return option;
}

} // namespace

CLI::Option* AddWhole(CLI::App& app, const std::string& name, int64_t& target, int64_t lo, int64_t hi,
                      const std::string& help) {
    const std::string accepted = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return AddReader(app, name, help + " (" + std::to_string(lo) + " to " + std::to_string(hi) + ")", "N",
                     [name, &target, lo, hi, accepted](const std::string& value) {
                         // Reading into a local leaves the caller's default in target until a
                         // value has passed every check.
                         int64_t v = 0;
                         if (!ReadAll(value, v) || v < lo || v > hi) {
                             Refuse(name, value, accepted);
                         }
                         target = v;
                     });
}

// Covers the full unsigned range, so there are no bounds to pass. from_chars takes no minus sign
// for an unsigned type, so "-1" is refused instead of wrapping round to a huge number.
CLI::Option* AddWhole(CLI::App& app, const std::string& name, uint64_t& target, const std::string& help) {
    return AddReader(app, name, help, "N", [name, &target](const std::string& value) {
        uint64_t v = 0;
        if (!ReadAll(value, v)) {
            Refuse(name, value, "a whole number from 0 to 18446744073709551615");
        }
        target = v;
    });
}

CLI::Option* AddNumber(CLI::App& app, const std::string& name, double& target, double lo, double hi, bool aboveLo,
                       const std::string& help) {
    // One wording serves both the help and the refusal: 0 to 1 with aboveLo reads "above 0 up to
    // 1", and then 0 is refused while 1 passes.
    const std::string span = (aboveLo ? "above " + Short(lo) + " up to " : "from " + Short(lo) + " to ") + Short(hi);
    return AddReader(app, name, help + " (" + span + ")", "X",
                     [name, &target, lo, hi, aboveLo, span](const std::string& value) {
                         double v = 0.0;
                         // from_chars accepts "nan" and "inf". NaN compares false with everything,
                         // so the range tests alone would let it through.
                         if (!ReadAll(value, v) || !std::isfinite(v) || v < lo || (aboveLo && v == lo) || v > hi) {
                             Refuse(name, value, "a number " + span);
                         }
                         target = v;
                     });
}

CLI::Option* AddChoice(CLI::App& app, const std::string& name, std::string& target,
                       std::initializer_list<const char*> choices, const std::string& help) {
    // The strings are copied because the initializer_list's array does not outlive the call, while
    // the callback runs later, during the parse.
    std::vector<std::string> list(choices.begin(), choices.end());
    std::string joined;
    for (const std::string& c : list) {
        joined += (joined.empty() ? "" : "|") + c;
    }
    return AddReader(app, name, help, joined, [name, &target, list, joined](const std::string& value) {
        for (const std::string& c : list) {
            if (value == c) {
                target = value;
                return;
            }
        }
        std::string accepted = "one of ";
        for (size_t i = 0; i < list.size(); ++i) {
            accepted += (i ? ", " : "") + list[i];
        }
        Refuse(name, value, accepted);
    });
}

CLI::Option* AddPath(CLI::App& app, const std::string& name, std::string& target, const std::string& help) {
    return AddReader(app, name, help, "PATH", [name, &target](const std::string& value) {
        if (value.empty()) {
            throw CLI::ValidationError(name + " needs a path");
        }
        target = value;
    });
}

Parsed Parse(CLI::App& app, const std::vector<std::string>& args, const std::string& usage) {
    Parsed parsed;
    // Lets unknown arguments collect in remaining() instead of making CLI11 throw, so the first of
    // them can be named in the refusal below.
    app.allow_extras();
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CallForHelp and ArgumentMismatch both derive from ParseError, so their handlers must come
    // before the general one.
    try {
        app.parse(reversed);
        if (const std::vector<std::string> extra = app.remaining(); !extra.empty()) {
            parsed.error = "unknown argument '" + extra.front() + "'; usage: " + usage;
            return parsed;
        }
    } catch (const CLI::CallForHelp&) {
        parsed.help = app.help();
        return parsed;
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11 says "--mode: 1 required arena|survival missing"; name the flag plainly.
        const std::string what = e.what();
        const bool missing = what.find("missing") != std::string::npos;
        // Cutting at the first colon turns the message above into "--mode needs a value"; other
        // mismatches keep CLI11's wording.
        parsed.error = (missing ? what.substr(0, what.find(':')) + " needs a value" : what) + "; usage: " + usage;
        return parsed;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        // Line breaks become spaces so that the refusal stays on one line.
        for (char& c : what) {
            if (c == '\n') {
                c = ' ';
            }
        }
        parsed.error = what + "; usage: " + usage;
        return parsed;
    }
    parsed.ok = true;
    return parsed;
}

int ParseMain(CLI::App& app, int argc, char** argv, const std::string& usage) {
    const Parsed parsed = Parse(app, std::vector<std::string>(argv + 1, argv + argc), usage);
    // Help must be tested before ok, because Parse leaves ok false when help was asked for.
    if (!parsed.help.empty()) {
        std::fputs(parsed.help.c_str(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "%s: %s\n", app.get_name().c_str(), parsed.error.c_str());
        return kUsageExitCode;
    }
    return -1;
}

} // namespace engine::cli
