#include "platform/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    bool quiet = false;
    std::function<void(std::string_view)> observer;

    ~LogState() {
        if (file) {
            std::fclose(file);
        }
    }
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

void Log::Line(std::string_view text) {
    LogState& s = State();
    if (!s.quiet) {
        std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%.*s\n", int(text.size()), text.data());
        std::fflush(s.file);
    }
    if (s.observer) {
        s.observer(text);
    }
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        Line("cannot open log file " + path + ": " + std::strerror(errno));
        return false;
    }
    if (s.file) {
        std::fclose(s.file);
    }
    s.file = f;
    return true;
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

void Log::SetObserver(std::function<void(std::string_view)> observer) { State().observer = std::move(observer); }

} // namespace engine
