/*
 * Checks that two worlds living in one process do not leak into each other. The tests cover object
 * ids and handles, the static facades that name no world, and audio. Most of them give both worlds
 * matching content, so that a lookup or a draw that reached the wrong world would show up as a
 * wrong pointer, count or value.
 */
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/scene/object_pool.h"
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

// Two peers in one process, as the online tests run them: each world is built, then both are stepped in turn.
// World `b` is made last, so outside the frames it is the current one.
class TwoWorldsTest : public ::testing::Test {
protected:
    // Held by pointer so that a test can end one world while the other lives on.
    std::unique_ptr<World> a = std::make_unique<World>();
    std::unique_ptr<World> b = std::make_unique<World>();
};

TEST_F(TwoWorldsTest, IdsAndHandlesResolveInTheirOwnWorldOnly) {
    GameObject& inA = a->CreateObject("hero");
    GameObject& inB = b->CreateObject("hero");
    // The first object of each world takes the same slot and generation: only the world tells them apart.
    ASSERT_EQ(inA.id().index, inB.id().index);
    ASSERT_EQ(inA.id().generation, inB.id().generation);
    EXPECT_EQ(a->Resolve(inB.id()), nullptr);
    EXPECT_EQ(b->Resolve(inA.id()), nullptr);
    a->CreateObject("only in a");
    EXPECT_EQ(b->Find("only in a"), nullptr);

    const Ref<GameObject> refA(&inA);
    const Ref<GameObject> refB(&inB);
    // Only a's hero goes; refB holds the same slot and generation in the other world and must
    // still resolve.
    a->Destroy(inA);
    EXPECT_FALSE(refA) << "gone in its own world, whichever world is current";
    EXPECT_EQ(refB.Get(), &inB);

    // Destroys b's objects as well, so inB must not be used from here on; refB may still be asked.
    b.reset();
    EXPECT_FALSE(refB) << "a handle into a world that is gone reads as none";
    EXPECT_EQ(&World::Current(), a.get()) << "the world left alive becomes current";
}

// Reads the facades from inside its world's frame.
struct Reader : Component {
    std::vector<float> draws;
    std::vector<Camera*> cameras;
    std::vector<ObjectPool*> pools;
    std::vector<size_t> canvases;
    std::vector<int> widths;
    // None of these calls says which world it means, so the answers depend on the world whose
    // frame is running. Each frame adds one entry to every list.
    void Update() override {
        draws.push_back(Random::Value());
        cameras.push_back(Camera::main());
        pools.push_back(ObjectPool::Find("Creator"));
        canvases.push_back(Canvas::All().size());
        widths.push_back(Screen::width());
    }
};

// Points at components that belong to the world they were made in, so a Peer is of use only while
// that world lives.
struct Peer {
    Reader* reader;
    Camera* camera;
    ObjectPool* pool;
};

Peer Populate(World& w, int width, int canvases) {
    // Seed and size are set on w's own systems, since outside the frames the current world is b
    // even while a is being filled. The equal seeds make equal draws the expected result.
    w.EnsureSystem<RandomGenerator>().Seed(42);
    w.EnsureSystem<ScreenSize>().SetSize(width, 720);
    Camera& camera = w.CreateObject("Main Camera").AddComponent<Camera>();
    ObjectPool& pool = w.CreateObject("Creator").AddComponent<ObjectPool>("Creator");
    for (int i = 0; i < canvases; ++i) {
        w.CreateObject("Canvas").AddComponent<Canvas>();
    }
    return {&w.CreateObject("reader").AddComponent<Reader>(), &camera, &pool};
}

TEST_F(TwoWorldsTest, EachFrameSeesOnlyItsOwnCamerasPoolsCanvasesScreenAndRandomSequence) {
    const Peer pa = Populate(*a, 1280, 1);
    const Peer pb = Populate(*b, 800, 2);
    for (int frame = 0; frame < 3; ++frame) {
        // Stepping in turn is what exposes sharing: from one common sequence a would get draws 1,
        // 3 and 5, and b draws 2, 4 and 6.
        a->Step();
        b->Step();
    }
    RandomGenerator alone;
    alone.Seed(42);
    // A braced list is evaluated from left to right, so these are the first three draws in order.
    const std::vector<float> expected = {alone.Value(), alone.Value(), alone.Value()};
    EXPECT_EQ(pa.reader->draws, expected) << "draws of one world do not move the other's sequence";
    EXPECT_EQ(pb.reader->draws, expected);
    EXPECT_EQ(pa.reader->cameras, std::vector<Camera*>(3, pa.camera));
    EXPECT_EQ(pb.reader->cameras, std::vector<Camera*>(3, pb.camera));
    EXPECT_EQ(pa.reader->pools, std::vector<ObjectPool*>(3, pa.pool));
    EXPECT_EQ(pb.reader->pools, std::vector<ObjectPool*>(3, pb.pool));
    // Three entries of the value 1: one canvas seen in each of the three frames.
    EXPECT_EQ(pa.reader->canvases, std::vector<size_t>(3, 1));
    EXPECT_EQ(pb.reader->canvases, std::vector<size_t>(3, 2));
    EXPECT_EQ(pa.reader->widths, std::vector<int>(3, 1280));
    EXPECT_EQ(pb.reader->widths, std::vector<int>(3, 800));
    EXPECT_NEAR(pa.camera->aspect(), 1280.0f / 720.0f, 1e-6f);
    EXPECT_NEAR(pb.camera->aspect(), 800.0f / 720.0f, 1e-6f);
}

TEST_F(TwoWorldsTest, MutingOneWorldLeavesTheOtherAudible) {
    Audio::For(*a).listener().SetVolume(0.0f);
    for (World* w : {a.get(), b.get()}) {
        // Played outside the frames, while b is current, so a's source must reach the audio of the
        // world it belongs to.
        w->CreateObject("Hero").AddComponent<AudioSource>().PlayOneShot(AudioClips::Get("energy_pickup"));
    }
    // at(0) throws if the world recorded no sound, so a missing sound cannot pass for a silent
    // one.
    const auto audible = [](World& w) { return Audio::For(w).recording()->played().at(0).audibleVolume; };
    EXPECT_EQ(audible(*a), 0.0f);
    EXPECT_EQ(audible(*b), 1.0f);
    EXPECT_EQ(Audio::For(*b).device().listenerVolume(), 1.0f);
}

} // namespace
} // namespace engine
