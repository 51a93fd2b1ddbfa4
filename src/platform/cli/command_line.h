#pragma once

// What every program's command line shares on top of CLI11: numbers read in full (no trailing garbage, no
// nan or inf, within a stated range), choices from a fixed list, and refusals of one line that name the flag
// and what it accepts. Programs build their own CLI::App and add their flags through these helpers.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine::cli {

/// Exit code of a refused command line.
inline constexpr int kUsageExitCode = 2;

/// A flag taking a whole number from `lo` to `hi`.
CLI::Option* AddWhole(CLI::App& app, const std::string& name, int64_t& target, int64_t lo, int64_t hi,
                      const std::string& help);
CLI::Option* AddWhole(CLI::App& app, const std::string& name, uint64_t& target, const std::string& help);

/// A flag taking a finite number within [lo, hi]; with `aboveLo`, `lo` itself is refused.
CLI::Option* AddNumber(CLI::App& app, const std::string& name, double& target, double lo, double hi, bool aboveLo,
                       const std::string& help);

/// A flag taking one of `choices`.
CLI::Option* AddChoice(CLI::App& app, const std::string& name, std::string& target,
                       std::initializer_list<const char*> choices, const std::string& help);

/// A flag taking a non-empty path.
CLI::Option* AddPath(CLI::App& app, const std::string& name, std::string& target, const std::string& help);

/// Outcome of parsing: go on, print the help (exit 0), or refuse with one line (exit 2).
struct Parsed {
    bool ok = false;
    std::string help;  ///< set when --help was asked for
    std::string error; ///< the refusal: what was wrong, then "; usage: " and the usage line
};

/// Parses the arguments after the program name. Arguments the app does not know are refused by name.
Parsed Parse(CLI::App& app, const std::vector<std::string>& args, const std::string& usage);

/// Parse() on main's arguments, printing the help or the refusal ("<program>: ..."); returns the exit code
/// to leave with, or -1 to go on.
int ParseMain(CLI::App& app, int argc, char** argv, const std::string& usage);

} // namespace engine::cli
