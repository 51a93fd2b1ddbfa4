#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <benchmark/benchmark.h>

namespace engine {
namespace {

// Frames of a world whose fighters all run the fighter controller, attacking twice a second: the cost of
// the animation phase per frame.
void BM_FighterAnimators(benchmark::State& state) {
    Log::SetQuiet(true); // the game's state behaviours are not registered here
    World world;
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& go = world.CreateObject("Model");
        Animator& a = go.AddComponent<Animator>("fighter");
        a.SetBool("Armed", true);
        a.SetFloat("Speed", 0.5f);
        animators.push_back(&a);
    }
    uint64_t frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) {
            for (Animator* a : animators) {
                a->CrossFade("Attack", 0.2f, 1);
            }
        }
        world.Step();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FighterAnimators)->Arg(6)->Arg(50)->Arg(100);

} // namespace
} // namespace engine
