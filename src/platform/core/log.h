#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The engine's diagnostic log. Every line goes to standard error and, once a file is set, to that file;
/// lines never change what the game does.
class Log {
public:
    /// Writes one line (no trailing newline needed).
    static void Line(std::string_view text);

    /// Appends every following line to `path` as well; returns false (and logs why) when it cannot be opened.
    static bool SetFile(const std::string& path);

    /// Silences standard error (the file and the observer still get every line); used by quiet tools and tests.
    static void SetQuiet(bool quiet);

    /// Observer that sees every line; tests use it to assert on diagnostic lines. Pass an empty function to remove.
    static void SetObserver(std::function<void(std::string_view)> observer);
};

} // namespace engine
