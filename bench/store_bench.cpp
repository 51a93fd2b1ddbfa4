// Profile store costs: a durable tamper-checked write, an unchecked read, a verify, and a localized format.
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

void BM_LocalizedFormat(benchmark::State& state) {
    Localization::Load(Localization::DefaultTermsPath());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Localization::Format("Battle_KillInfo", "Ann", "Bob"));
    }
}
BENCHMARK(BM_LocalizedFormat);

} // namespace
