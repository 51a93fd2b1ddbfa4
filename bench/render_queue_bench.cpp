// Cost of gathering a frame's draw list on the CPU: every MeshRenderer into sorted, batched instances.

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/render_queue.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

void BM_RenderQueueBuild(benchmark::State& state) {
    World world;
    Material& solid = Materials::Get("bench solid");
    Material& glass = Materials::Get("bench glass");
    glass.transparent = true;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject& go = world.CreateObject("shape");
        go.transform().SetLocalPosition({float(i % 20), 0.0f, float(i / 20)});
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = PrimitiveKind(i % kPrimitiveKindCount);
        r.materials = {i % 10 == 0 ? &glass : &solid};
        if (i % 8 == 0) {
            go.AddComponent<BlobShadow>();
        }
    }
    RenderQueue queue;
    for (auto _ : state) {
        queue.Build(world, {0.0f, 12.0f, -8.0f}, 1.0f);
        benchmark::DoNotOptimize(queue.instances().data());
    }
    state.counters["batches"] = double(queue.batches().size());
    state.SetItemsProcessed(state.iterations() * count);
}
// A match shows a few hundred shapes (fighters are about ten parts each); 2000 is the stress case.
BENCHMARK(BM_RenderQueueBuild)->Arg(300)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
