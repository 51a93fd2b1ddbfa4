#pragma once

#include "platform/audio/audio_device.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

/// Sound output through SDL: a mono float stream at the clips' sample rate, filled on SDL's audio thread
/// from an AudioMixer. Every mixer call, from either thread, holds the device's lock; the audio clock moves
/// the voices, so Update has nothing to do. The device plays until it is destroyed.
class SdlAudioDevice : public AudioDevice {
public:
    /// Opens the default output device and starts it; nullptr with the reason in `error` when there is none
    /// (no sound card, SDL's dummy driver, a failed SDL audio start).
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
    ~SdlAudioDevice() override;

    VoiceId Play(const PlayRequest& request) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void StopAll() override;
    void Update(float) override {}

private:
    SdlAudioDevice() = default;
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t m_device = 0;
    mutable std::mutex m_lock; ///< guards m_mixer against the audio thread
    AudioMixer m_mixer;
};

} // namespace engine
