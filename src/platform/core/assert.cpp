/*
 * Routes failed assertions through one replaceable, process-wide handler and ends the process if
 * that handler returns. A handler can avoid the abort only by leaving another way, such as
 * throwing.
 */
#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

void DefaultHandler(std::string_view condition, std::string_view message, std::string_view file, int line) {
    // The views need not end in a null character, so each is printed with an explicit length.
    std::fprintf(stderr, "assertion failed: %.*s (%.*s) at %.*s:%d\n", int(message.size()), message.data(),
                 int(condition.size()), condition.data(), int(file.size()), file.data(), line);
    std::abort();
}

AssertHandler g_handler = &DefaultHandler;

} // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = g_handler;
    // Storing the default in place of null keeps g_handler callable without a check.
    g_handler = handler ? handler : &DefaultHandler;
    return previous;
}

void AssertFailed(std::string_view condition, std::string_view message, std::string_view file, int line) {
    g_handler(condition, message, file, line);
    // A replaced handler must not return into code whose invariant is broken.
    std::abort();
}

} // namespace engine
