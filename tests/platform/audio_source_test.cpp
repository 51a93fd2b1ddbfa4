/*
 * Checks how an AudioSource's plays, one-shots and volumes reach the audio device of its world.
 * The device records each started sound and also owns the mixer, so tests can read what was
 * requested or, through Loudness, what would be heard. The audible level is the product of source
 * volume, one-shot scale and listener volume.
 */
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        hero = &world.CreateObject("Hero");
        source = &hero->AddComponent<AudioSource>();
    }

    // Dereferenced without a check: this relies on the fixture's default world having a recording
    // device.
    RecordingAudioDevice& device() { return *Audio::For(world).recording(); }
    AudioListener& listener() { return Audio::For(world).listener(); }
    // What the output device would hear next: the mix at the listener volume it reads.
    float Loudness() {
        std::vector<float> out(2048, 0.0f);
        device().mixer().Mix(out, device().listenerVolume());
        float peak = 0.0f;
        for (float s : out) {
            peak = std::max(peak, std::fabs(s));
        }
        return peak;
    }

    World world;
    GameObject* hero = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotIsRecordedWithItsVolumeAndTheListenerVolume) {
    struct Case {
        float listener;
        float sourceVolume;
        float scale;
        float volume;
        float audible;
    };
    // The recorded volume is source times scale, and the audible one also includes the listener:
    // 1.0 * 0.7 = 0.7, then 0.7 * 0.5 = 0.35. The muted row shows that a silent sound is still
    // recorded.
    const Case cases[] = {{1.0f, 1.0f, 0.7f, 0.7f, 0.7f},
                          {0.5f, 1.0f, 0.7f, 0.7f, 0.35f},
                          {0.0f, 1.0f, 1.0f, 1.0f, 0.0f},
                          {1.0f, 0.5f, 0.5f, 0.25f, 0.25f}};
    // Moves the clock off 0, so the check of the recorded time cannot pass on a field that was
    // never filled in.
    world.Advance(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listener);
        // Leaves only this case's sound in the record, so entry 0 is the right one.
        device().ClearLog();
        listener().SetVolume(c.listener);
        source->volume = c.sourceVolume;
        source->PlayOneShot(AudioClips::Get("energy_pickup"), c.scale);
        ASSERT_EQ(device().played().size(), 1u);
        const PlayedSound& p = device().played()[0];
        EXPECT_EQ(p.clip, "energy_pickup");
        EXPECT_FLOAT_EQ(p.volume, c.volume);
        EXPECT_FLOAT_EQ(p.audibleVolume, c.audible);
        EXPECT_EQ(p.source, "Hero");
        EXPECT_DOUBLE_EQ(p.time, world.time());
        EXPECT_FALSE(p.loop);
        EXPECT_FALSE(source->isPlaying()); // one-shots leave the main clip alone
    }
}

TEST_F(AudioSourceTest, LoopedMusicPlaysUntilStoppedAndFollowsTheVolumes) {
    source->clip = AudioClips::Get("music_menu");
    source->loop = true;
    source->Play();
    ASSERT_EQ(device().played().size(), 1u);
    EXPECT_TRUE(device().played()[0].loop);
    // Two and a half lengths pass the loop point twice and end in the middle of the clip.
    world.Advance(source->clip->length() * 2.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(Loudness(), 0.0f);

    listener().SetVolume(0.0f); // muting sound mutes the music that is already playing
    // No step is needed here, because the listener volume is read at the moment of mixing. The
    // source's volume below is checked only after a frame has run.
    EXPECT_EQ(Loudness(), 0.0f);
    listener().SetVolume(1.0f);
    source->volume = 0.0f; // the music toggle
    world.Step();
    EXPECT_EQ(Loudness(), 0.0f);
    source->volume = 1.0f;
    world.Step();
    EXPECT_GT(Loudness(), 0.0f);

    // Deactivating the object ends the looped voice altogether; a muted one would still count in
    // the mixer.
    hero->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device().mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, UnloopedClipEndsAfterItsLength) {
    source->clip = AudioClips::Get("level_up");
    source->Play();
    source->PlayOneShot(AudioClips::Get("counter_tick"));
    EXPECT_TRUE(source->isPlaying());
    world.Advance(0.1f);
    // The voice that is left is the main clip, which the one-shot played alongside without
    // replacing.
    EXPECT_EQ(device().mixer().voiceCount(), 1u); // the 30 ms tick is done
    // Together with the 0.1 s above this goes past the clip's end, so isPlaying turns false
    // without a call to stop.
    world.Advance(source->clip->length());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayingNothingLogsAndRecordsNothing) {
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    Log::SetObserver([&](std::string_view l) { lines.emplace_back(l); });
    // No clip has been assigned, so this call and the null one-shot each log one line and never
    // reach the device.
    source->Play();
    source->PlayOneShot(nullptr);
    Log::SetObserver({});
    Log::SetQuiet(false);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(device().played().empty());
}

} // namespace
} // namespace engine
