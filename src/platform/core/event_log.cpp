/*
 * Sends each event as a JSON object to a file, an observer, or both. The two sinks share one
 * process-wide state but are independent: opening or closing the file leaves the observer in
 * place.
 */
#include "platform/core/event_log.h"

#include "platform/core/line_file.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <cmath>

namespace engine {
namespace {

struct Sink {
    LineFile file;
    std::function<void(const nlohmann::json&)> observer;
};

Sink& State() {
    // Built on first use, so it is ready even for calls made during static initialization.
    static Sink sink;
    return sink;
}

} // namespace

bool EventLog::Open(const std::string& path) {
    // Ends any earlier log first; with no error pointer given, a failure there is logged and
    // opening goes on.
    Close();
    std::string error;
    if (!State().file.Open(path, LineFile::Mode::Truncate, false, error)) {
        Log::Line("cannot write the event log " + error);
        return false;
    }
    return true;
}

bool EventLog::Close(std::string* error) {
    std::string why;
    if (!State().file.Close(why)) {
        const std::string line = "event log incomplete: " + why;
        if (error) {
            *error = line;
        } else {
            Log::Line(line);
        }
        return false;
    }
    return true;
}

bool EventLog::enabled() {
    return State().file.isOpen() || State().observer;
}

void EventLog::Emit(std::string_view ev, nlohmann::json fields) {
    Sink& s = State();
    if (!s.file.isOpen() && !s.observer) {
        return;
    }
    nlohmann::json line = nlohmann::json::object();
    const World* w = World::TryCurrent();
    // Millisecond precision keeps logs stable and readable.
    line["t"] = w ? std::round(w->time() * 1000.0) / 1000.0 : 0.0;
    line["ev"] = ev;
    // Merged last, so a field called t or ev replaces the value set above. fields must be a JSON
    // object, as update() throws on other kinds.
    line.update(fields);
    if (s.file.isOpen()) {
        s.file.Write(line.dump());
    }
    if (s.observer) {
        s.observer(line);
    }
}

void EventLog::SetObserver(std::function<void(const nlohmann::json&)> observer) {
    State().observer = std::move(observer);
}

} // namespace engine
