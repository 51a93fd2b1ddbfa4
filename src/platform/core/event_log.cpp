#include "platform/core/event_log.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {

struct Sink {
    std::FILE* file = nullptr;
    std::function<void(const nlohmann::json&)> observer;
    ~Sink() {
        if (file) {
            std::fclose(file);
        }
    }
};

Sink& State() {
    static Sink sink;
    return sink;
}

} // namespace

bool EventLog::Open(const std::string& path) {
    Close();
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        Log::Line("cannot write the event log " + path + ": " + std::strerror(errno));
        return false;
    }
    State().file = f;
    return true;
}

void EventLog::Close() {
    Sink& s = State();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

bool EventLog::enabled() { return State().file || State().observer; }

void EventLog::Emit(std::string_view ev, nlohmann::json fields) {
    Sink& s = State();
    if (!s.file && !s.observer) {
        return;
    }
    nlohmann::json line = nlohmann::json::object();
    const World* w = World::TryCurrent();
    // Millisecond precision keeps logs stable and readable.
    line["t"] = w ? std::round(w->time() * 1000.0) / 1000.0 : 0.0;
    line["ev"] = ev;
    line.update(fields);
    if (s.file) {
        const std::string text = line.dump();
        std::fprintf(s.file, "%s\n", text.c_str());
    }
    if (s.observer) {
        s.observer(line);
    }
}

void EventLog::SetObserver(std::function<void(const nlohmann::json&)> observer) {
    State().observer = std::move(observer);
}

} // namespace engine
