#include "platform/services/analytics.h"

#include "platform/core/log.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>

namespace engine {
namespace {

struct AnalyticsState {
    sqlite3* db = nullptr;
    std::vector<AnalyticsEvent> waiting;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

double Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool Insert(sqlite3* db, const AnalyticsEvent& e) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO analytics(time, name, fields) VALUES(?, ?, ?)", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    sqlite3_bind_double(stmt, 1, e.time);
    sqlite3_bind_text(stmt, 2, e.name.c_str(), int(e.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, e.fields.c_str(), int(e.fields.size()), SQLITE_TRANSIENT);
    bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok;
}

void Record(std::string name, const nlohmann::json& fields) {
    AnalyticsState& s = State();
    AnalyticsEvent e{std::move(name), fields.dump(), Now()};
    if (s.db && Insert(s.db, e)) {
        return;
    }
    if (s.db) {
        Log::Line(std::string("Analytics: could not store '") + e.name + "': " + sqlite3_errmsg(s.db) +
                  "; kept in memory");
    }
    s.waiting.push_back(std::move(e));
}

} // namespace

bool Analytics::Open(const std::string& databasePath) {
    AnalyticsState& s = State();
    if (s.db) {
        sqlite3_close(s.db);
        s.db = nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(databasePath.c_str(), &db) != SQLITE_OK) {
        Log::Line("Analytics: cannot open " + databasePath + ": " + (db ? sqlite3_errmsg(db) : "out of memory") +
                  "; events stay in memory");
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    const char* schema = "CREATE TABLE IF NOT EXISTS analytics("
                         "id INTEGER PRIMARY KEY AUTOINCREMENT, time REAL NOT NULL, name TEXT NOT NULL, "
                         "fields TEXT NOT NULL)";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Line("Analytics: cannot create its table in " + databasePath + ": " + sqlite3_errmsg(db) +
                  "; events stay in memory");
        sqlite3_close(db);
        return false;
    }
    s.db = db;
    std::vector<AnalyticsEvent> waiting;
    waiting.swap(s.waiting);
    for (const AnalyticsEvent& e : waiting) {
        if (!Insert(db, e)) {
            s.waiting.push_back(e);
        }
    }
    return true;
}

void Analytics::Close() {
    AnalyticsState& s = State();
    if (s.db) {
        sqlite3_close(s.db);
        s.db = nullptr;
    }
    s.waiting.clear();
}

void Analytics::LevelStart(std::string_view level) {
    Record("level_start", {{"level", level}});
}

void Analytics::LevelComplete(std::string_view level) {
    Record("level_complete", {{"level", level}});
}

void Analytics::CoinGain(std::string_view reason, std::string_view coinType, int32_t amount, int32_t balance) {
    Record("coin_gain", {{"reason", reason}, {"coin", coinType}, {"amount", amount}, {"balance", balance}});
}

void Analytics::CoinLoss(std::string_view reason, std::string_view coinType, int32_t amount, int32_t balance) {
    Record("coin_loss", {{"reason", reason}, {"coin", coinType}, {"amount", amount}, {"balance", balance}});
}

void Analytics::Event(std::string_view id) {
    Record("event", {{"id", id}});
}

std::vector<AnalyticsEvent> Analytics::ReadAll() {
    AnalyticsState& s = State();
    std::vector<AnalyticsEvent> out;
    sqlite3_stmt* stmt = nullptr;
    if (s.db && sqlite3_prepare_v2(s.db, "SELECT time, name, fields FROM analytics ORDER BY id", -1, &stmt, nullptr) ==
                    SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                           reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)),
                           sqlite3_column_double(stmt, 0)});
        }
        sqlite3_finalize(stmt);
    }
    out.insert(out.end(), s.waiting.begin(), s.waiting.end());
    return out;
}

} // namespace engine
