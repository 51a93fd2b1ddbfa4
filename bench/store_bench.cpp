// Profile store costs: a durable tamper-checked write, an unchecked read, a verify, the verified copy, an open
// with its checks, and a localized format.
#include "platform/store/analytics_log.h"
#include "platform/store/profile.h"
#include "platform/store/secure_store.h"
#include "platform/text/localization.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace engine;

// A fresh profile in a temporary directory, removed when the benchmark ends.
struct TempProfile {
    std::string dir;
    TempProfile() {
        char pattern[] = "/tmp/arena-store-bench-XXXXXX";
        dir = mkdtemp(pattern);
        Profile::Close();
        Profile::SetDirectory(dir);
        SecureStore::SetInt("money", 1000);
    }
    ~TempProfile() {
        Profile::Close();
        Profile::SetDirectory("");
        std::filesystem::remove_all(dir);
    }
};

void BM_SecureSetInt(benchmark::State& state) {
    TempProfile profile;
    int32_t v = 0;
    for (auto _ : state) {
        SecureStore::SetInt("money", ++v);
    }
    state.counters["writes_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SecureSetInt)->UseRealTime();

void BM_SecureGetInt(benchmark::State& state) {
    TempProfile profile;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SecureStore::GetInt("money", 0));
    }
}
BENCHMARK(BM_SecureGetInt);

void BM_SecureVerifyInt(benchmark::State& state) {
    TempProfile profile;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SecureStore::VerifyInt("money"));
    }
}
BENCHMARK(BM_SecureVerifyInt);

// The verified copy of a profile the size a player has after some matches (every key, a few hundred events).
void BM_VerifiedCopy(benchmark::State& state) {
    TempProfile profile;
    for (int i = 0; i < 30; ++i) {
        SecureStore::SetInt("key" + std::to_string(i), i);
    }
    for (int i = 0; i < 300; ++i) {
        AnalyticsLog::Append("kill", {{"n", i}});
    }
    int32_t v = 0;
    for (auto _ : state) {
        SecureStore::SetInt("money", ++v);
        Profile::RequestVerifiedCopy();
        Profile::CopyWhenDue();
    }
    state.counters["copies_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifiedCopy)->UseRealTime();

// A whole open: integrity check, schema, every value's check, against the copy as well.
void BM_OpenAndVerify(benchmark::State& state) {
    TempProfile profile;
    for (int i = 0; i < 30; ++i) {
        SecureStore::SetInt("key" + std::to_string(i), i);
    }
    Profile::Close();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Profile::Open());
        Profile::Close();
    }
}
BENCHMARK(BM_OpenAndVerify)->UseRealTime();

void BM_LocalizedFormat(benchmark::State& state) {
    Localization::Load(Localization::DefaultTermsPath());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Localization::Format("Battle_KillInfo", "Ann", "Bob"));
    }
}
BENCHMARK(BM_LocalizedFormat);

} // namespace
