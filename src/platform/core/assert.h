#pragma once

#include <string_view>

namespace engine {

/// Called when an engine assertion fails. The default prints the message and aborts; tests may install
/// one that throws so a programmer error shows up as a failed test instead of a crash.
using AssertHandler = void (*)(std::string_view condition, std::string_view message, std::string_view file, int line);

/// Replaces the assertion handler; returns the previous one. Passing nullptr restores the default.
AssertHandler SetAssertHandler(AssertHandler handler);

[[noreturn]] void AssertFailed(std::string_view condition, std::string_view message, std::string_view file, int line);

} // namespace engine

/// Programmer errors only: broken invariants and misuse of the engine API. Bad data and bad input are
/// logged and take the safe path instead.
#define ENGINE_ASSERT(cond, msg)                                                                                       \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            ::engine::AssertFailed(#cond, (msg), __FILE__, __LINE__);                                                  \
        }                                                                                                              \
    } while (false)
