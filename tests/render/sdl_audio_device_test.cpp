/*
 * Runs the SDL audio device without sound hardware, through drivers chosen by environment
 * variables. Those must be set before Open, and a guard object clears them when a test ends, the
 * skip included. One test plays a clip through the disk driver, waits for its voice to end and
 * counts the clip's samples in the file; the other expects Open to refuse the dummy driver with an
 * error that names it.
 */
#include "platform/render/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace engine {
namespace {

// The driver choice is process-wide; leave none behind for the tests that start the game.
struct DriverEnv {
    ~DriverEnv() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
};

// Bytes left over after the last whole float are dropped by the division; a file that cannot be
// opened gives an empty vector.
std::vector<float> ReadFloats(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// SDL's disk driver writes the device's stream to a file: what the mixer produced on the audio thread.
TEST(SdlAudioDeviceTest, PlayedClipReachesTheOutputStream) {
    const auto file = std::filesystem::temp_directory_path() / "arena_sdl_audio_test.raw";
    std::filesystem::remove(file);
    const DriverEnv restore;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    std::string error;
    auto device = SdlAudioDevice::Open(error);
    if (!device) {
        GTEST_SKIP() << "no disk audio driver: " << error;
    }
    // A tenth of a second at one constant level, so that each mixed sample of the clip is 0.25 and
    // stands out from silence.
    AudioClip tone{"test tone", std::vector<float>(AudioClip::kSampleRate / 10, 0.5f)};
    const VoiceId voice = device->Play(PlayRequest{&tone, 0.5f, "test", 0.0, false});
    EXPECT_TRUE(device->IsPlaying(voice));
    // The deadline turns a voice that does not end into a failed check instead of a hanging test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (device->IsPlaying(voice) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(device->IsPlaying(voice)) << "a one-shot ends once the audio thread has played it";
    // The device must be gone before the file is read, so that nothing is still being written to
    // it.
    device.reset();

    const std::vector<float> samples = ReadFloats(file);
    std::filesystem::remove(file);
    size_t loud = 0;
    for (float s : samples) {
        if (std::abs(s - 0.25f) < 1e-4f) {
            ++loud;
        }
    }
    // The whole clip at its volume (0.5 x 0.5), once.
    EXPECT_EQ(loud, tone.samples.size());
}

TEST(SdlAudioDeviceTest, TheDummyDriverCountsAsNoDevice) {
    const DriverEnv restore;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    EXPECT_EQ(SdlAudioDevice::Open(error), nullptr);
    EXPECT_NE(error.find("dummy"), std::string::npos) << error;
}

} // namespace
} // namespace engine
