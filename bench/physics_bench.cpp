// Cost of the physics layer in a match-sized scene: a 40 x 40 ground with 20 walls, 40 item
// triggers, 200 resting orbs, 10 thrown weapons in flight and 6 / 50 / 100 walking fighters, each a
// character controller with a hit-zone trigger child.

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace engine {
namespace {

constexpr float kHalf = 20.0f;

float Rand(float a, float b) {
    return Random::Range(a, b);
}

/// Walks its controller in a straight line and turns at random, as a bot following its agent would.
struct Walker : Component {
    Vec3 heading{1, 0, 0};
    void Update() override {
        Vec3 p = transform().position();
        if (Random::Value() < 0.02f || std::abs(p.x) > kHalf - 2 || std::abs(p.z) > kHalf - 2) {
            heading = SafeNormalize(Vec3(-p.x + Rand(-10, 10), 0, -p.z + Rand(-10, 10)));
        }
        GetComponent<CharacterController>()->SimpleMove(heading * 4.0f);
    }
};

/// Throws itself again from a random spot whenever it leaves the map.
struct Thrown : Component {
    void Update() override {
        Vec3 p = transform().position();
        if (p.y < -1 || std::abs(p.x) > kHalf || std::abs(p.z) > kHalf) {
            transform().SetPosition({Rand(-15, 15), 1.2f, Rand(-15, 15)});
            GetComponent<Rigidbody>()->velocity = Vec3(Rand(-1, 1), 0.1f, Rand(-1, 1)) * 12.0f;
        }
    }
};

/// Runs a batch of queries in its Update, where game code runs them, and times only the batch.
struct QueryProbe : Component {
    std::function<void()> batch;
    double seconds = 0;
    void Update() override {
        if (!batch) {
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        batch();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

struct Arena {
    explicit Arena(int fighters) {
        Random::Seed(7);
        LayerMatrix layers;
        if (!LayerMatrix::LoadFile(DefaultLayerMatrixPath(), layers)) {
            layers = LayerMatrix::All();
        }
        world.AddSystem<PhysicsWorld>(PhysicsWorldDef{layers});
        world.BeginConstruction();
        GameObject& ground = world.CreateObject("ground");
        ground.SetLayer(Layer::kStaticWorld);
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({2 * kHalf, 1, 2 * kHalf});
        for (int i = 0; i < 20; ++i) {
            GameObject& wall = world.CreateObject("wall");
            wall.SetLayer(Layer::kStaticWorld);
            wall.transform().SetPositionAndRotation({Rand(-16, 16), 1, Rand(-16, 16)}, Yaw(Rand(0, 180)));
            wall.AddComponent<BoxCollider>().SetSize({4, 2, 0.5f});
        }
        Scatter(40, Layer::kItem, 0.3f);
        Scatter(200, Layer::kRestingOrb, 0.2f);
        for (int i = 0; i < 10; ++i) {
            GameObject& shot = world.CreateObject("shot");
            shot.SetLayer(Layer::kProjectile);
            shot.transform().SetPosition({0, -5, 0}); // thrown on the first update
            auto& c = shot.AddComponent<SphereCollider>();
            c.SetRadius(0.2f);
            c.SetTrigger(true);
            shot.AddComponent<Rigidbody>().useGravity = false;
            shot.AddComponent<Thrown>();
        }
        for (int i = 0; i < fighters; ++i) {
            GameObject& f = world.CreateObject("fighter");
            f.SetLayer(Layer::kFighter);
            f.transform().SetPosition({Rand(-15, 15), 0.05f, Rand(-15, 15)});
            auto& cc = f.AddComponent<CharacterController>();
            cc.SetCenter({0, 1, 0});
            f.AddComponent<Walker>().heading = SafeNormalize(Vec3(Rand(-1, 1), 0, Rand(-1, 1)));
            GameObject& zone = world.CreateObject("hit", &f.transform());
            zone.SetLayer(Layer::kHitZone);
            auto& hit = zone.AddComponent<CapsuleCollider>();
            hit.SetRadius(0.5f);
            hit.SetHeight(1.8f);
            hit.SetCenter({0, 0.9f, 0});
            hit.SetTrigger(true);
        }
        probe = &world.CreateObject("probe").AddComponent<QueryProbe>();
        world.EndConstruction();
        world.Advance(1.0f); // everyone lands and walks
    }
    void Scatter(int count, int layer, float radius) {
        for (int i = 0; i < count; ++i) {
            GameObject& go = world.CreateObject("pickup");
            go.SetLayer(layer);
            go.transform().SetPosition({Rand(-18, 18), 0.3f, Rand(-18, 18)});
            auto& c = go.AddComponent<SphereCollider>();
            c.SetRadius(radius);
            c.SetTrigger(true);
        }
    }
    World world{WorldDef{.fixedFrameTime = 0.02f}};
    QueryProbe* probe = nullptr;
};

// One frame of exactly one physics step: every fighter's ground move in Update plus the step itself.
void BM_PhysicsStep(benchmark::State& state) {
    Log::SetQuiet(true);
    Arena arena(int(state.range(0)));
    for (auto _ : state) {
        arena.world.Step();
    }
    state.counters["fighters"] = double(state.range(0));
}
BENCHMARK(BM_PhysicsStep)->Arg(6)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

void RunBatch(benchmark::State& state, Arena& arena, std::function<void()> batch) {
    arena.probe->batch = std::move(batch);
    for (auto _ : state) {
        arena.world.Step();
        state.SetIterationTime(arena.probe->seconds);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

// 1,000 sphere scans of radius 10 around random spots, as the bots' nearest scans do, cycling through
// the item, hit-zone and resting-orb layers.
void BM_OverlapSphere(benchmark::State& state) {
    Arena arena(int(state.range(0)));
    const uint32_t masks[] = {LayerMask(Layer::kItem), LayerMask(Layer::kHitZone), LayerMask(Layer::kRestingOrb)};
    size_t found = 0;
    RunBatch(state, arena, [&] {
        for (int i = 0; i < 1000; ++i) {
            found += Physics::OverlapSphere({Rand(-18, 18), 0, Rand(-18, 18)}, 10.0f, masks[i % 3]).size();
        }
    });
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapSphere)->Arg(6)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond)->UseManualTime();

// 1,000 shooting rays of length 9 at fighter chest height against the hit zones.
void BM_Raycast(benchmark::State& state) {
    Arena arena(int(state.range(0)));
    int hits = 0;
    RunBatch(state, arena, [&] {
        for (int i = 0; i < 1000; ++i) {
            const float yaw = Rand(0, 360);
            hits += Physics::Raycast({Rand(-18, 18), 1, Rand(-18, 18)}, Forward(Yaw(yaw)), 9.0f,
                                     LayerMask(Layer::kHitZone));
        }
    });
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast)->Arg(6)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
} // namespace engine
