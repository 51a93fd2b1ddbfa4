// Frame overhead of the object model: updates, routines and handle resolution.
#include "platform/core/world.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

struct Ticking : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

struct Idle : Component {};

struct Waiter : Component {
    Routine Loop() {
        for (;;) {
            co_await Wait(0.0f);
        }
    }
};

// 10,000 components of which 1,000 have an Update: the cost of one frame, reported per component.
void BM_FrameOverhead(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) {
        GameObject& go = world.CreateObject("o");
        go.AddComponent<Ticking>();
        for (int k = 0; k < 9; ++k) {
            go.AddComponent<Idle>();
        }
    }
    world.Step(); // the first frame drops components without an Update from the lists
    for (auto _ : state) {
        world.Step();
    }
    state.counters["ns_per_component"] = benchmark::Counter(double(state.iterations()) * 10000.0,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverhead)->Unit(benchmark::kMicrosecond);

// 1,000 routines each resumed once per frame.
void BM_ResumeRoutines(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) {
        Waiter& w = world.CreateObject("w").AddComponent<Waiter>();
        w.StartRoutine("loop", w.Loop());
    }
    world.Step();
    for (auto _ : state) {
        world.Step();
    }
    state.counters["ns_per_resume"] = benchmark::Counter(double(state.iterations()) * 1000.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeRoutines)->Unit(benchmark::kMicrosecond);

// Cost of one due call with `range(0)` calls scheduled: every component keeps one call far in the future
// and one that falls due every frame, so the number due stays at a tenth of those scheduled. Flat
// ns_per_due_call across the range is the scheduler's promise.
void BM_DueInvocations(benchmark::State& state) {
    World world{WorldDef{.fixedFrameTime = 0.1f}};
    const int scheduled = int(state.range(0));
    for (int i = 0; i < scheduled / 2; ++i) {
        Idle& c = world.CreateObject("o").AddComponent<Idle>();
        c.InvokeRepeating("later", 1e6f, 1.0f, [] {});
        c.InvokeRepeating("tick", 0.1f * float(i % 5), 0.5f, [] {});
    }
    world.Step();
    for (auto _ : state) {
        world.Step();
    }
    // Each frame of 0.1 s runs a fifth of the ticks.
    state.counters["ns_per_due_call"] = benchmark::Counter(double(state.iterations()) * (scheduled / 2) / 5.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DueInvocations)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);

void BM_ResolveHandle(benchmark::State& state) {
    World world;
    std::vector<Ref<Ticking>> refs;
    for (int i = 0; i < 1000; ++i) {
        refs.emplace_back(&world.CreateObject("o").AddComponent<Ticking>());
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(refs[i++ % refs.size()].Get());
    }
}
BENCHMARK(BM_ResolveHandle);

} // namespace
