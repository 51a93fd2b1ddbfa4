/*
 * Sends each diagnostic line to standard error, the log file and an observer, in that order,
 * skipping those that are silenced or not set. One process-wide LogState holds the settings that
 * the setters change and Line reads.
 */
#include "platform/core/log.h"

#include "platform/core/line_file.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    LineFile file;
    bool lossReported = false;
    bool quiet = false;
    std::function<void(std::string_view)> observer;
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
    // isOpen comes first because Write also returns false with no file open, which is no loss.
    if (s.file.isOpen() && !s.file.Write(text) && !s.lossReported) {
        // Said once, on standard error even when quiet: the copy is what someone will read afterwards.
        s.lossReported = true;
        std::fprintf(stderr, "cannot write the log file %s; its copy of the log is incomplete\n",
                     s.file.path().c_str());
    }
    if (s.observer) {
        s.observer(text);
    }
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::string error;
    if (!s.file.Open(path, LineFile::Mode::Append, true, error)) {
        // Open has already closed any earlier file, so this line cannot reach a file.
        Line("cannot open log file " + error);
        return false;
    }
    s.lossReported = false;
    return true;
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

void Log::SetObserver(std::function<void(std::string_view)> observer) {
    State().observer = std::move(observer);
}

} // namespace engine
