#pragma once

#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A world's listener volume, 0 to 1, applied to everything that is heard (music included) when voices are
/// mixed, so muting also silences sounds already playing. Owned by the world's Audio system; set on the main
/// thread and read by an output device on its audio thread, hence atomic.
class AudioListener {
public:
    /// Clamped to [0, 1].
    float volume() const { return m_volume.load(std::memory_order_relaxed); }
    void SetVolume(float volume) { m_volume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed); }

private:
    std::atomic<float> m_volume{1.0f};
};

/// Identifies a playing voice on a device; 0 is none.
using VoiceId = uint32_t;

/// One sound handed to a device.
struct PlayRequest {
    const AudioClip* clip = nullptr; ///< never null; the library keeps it alive
    float volume = 1.0f;             ///< the source's level for this sound (one-shot scale times source volume)
    std::string source;              ///< name of the object that plays it
    double time = 0.0;               ///< game time, seconds
    bool loop = false;
};

/// Where sounds go. Headless runs use RecordingAudioDevice; the windowed build's output device implements the
/// same interface and pulls samples from an AudioMixer in its audio callback. Main thread only, except that an
/// output device may run its mixer on the audio thread under its own lock.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// The listener whose volume the device applies; set by the Audio system that owns both, which keeps the
    /// listener alive for as long as the device.
    void SetListener(const AudioListener* listener) { m_listener = listener; }
    /// The listener volume now (1 without a listener); safe on the audio thread.
    float listenerVolume() const { return m_listener ? m_listener->volume() : 1.0f; }

    virtual VoiceId Play(const PlayRequest& request) = 0;
    /// Ignored for voices that have ended.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void StopAll() = 0;
    /// Once per frame with the real (unscaled) frame time: devices without an audio clock advance by it.
    virtual void Update(float realSeconds) = 0;

private:
    const AudioListener* m_listener = nullptr;
};

/// Voices of clips and their mix: a device pulls samples from it. Not thread-safe.
class AudioMixer {
public:
    VoiceId Start(const AudioClip& clip, float volume, bool loop);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;
    void StopAll() { m_voices.clear(); }
    size_t voiceCount() const { return m_voices.size(); }

    /// Adds the next out.size() samples of every voice, times its volume and `listenerVolume`, to `out`, and
    /// moves the voices on; one-shot voices that reach their end are dropped.
    void Mix(std::span<float> out, float listenerVolume);
    /// Moves the voices on by `frames` samples without producing output.
    void Skip(size_t frames);

private:
    struct Voice {
        VoiceId id;
        const AudioClip* clip;
        float volume;
        bool loop;
        size_t position = 0;
    };
    void Run(std::span<float> out, size_t frames, float listenerVolume);

    std::vector<Voice> m_voices;
    VoiceId m_nextId = 1;
};

/// What was played, as a recording device saw it.
struct PlayedSound {
    std::string clip;
    float volume = 1.0f;        ///< the source's level
    float audibleVolume = 1.0f; ///< volume times the listener volume at the time it started
    std::string source;
    double time = 0.0;
    bool loop = false;
};

/// The headless device: keeps a log of every sound started and runs a mixer on the game's frame clock, so
/// voices end (and sources stop playing) as they would on real output.
class RecordingAudioDevice : public AudioDevice {
public:
    VoiceId Play(const PlayRequest& request) override;
    void Stop(VoiceId voice) override { m_mixer.Stop(voice); }
    void SetVolume(VoiceId voice, float volume) override { m_mixer.SetVolume(voice, volume); }
    bool IsPlaying(VoiceId voice) const override { return m_mixer.IsPlaying(voice); }
    void StopAll() override { m_mixer.StopAll(); }
    void Update(float realSeconds) override;

    const std::vector<PlayedSound>& played() const { return m_played; }
    void ClearLog() { m_played.clear(); }
    AudioMixer& mixer() { return m_mixer; }

private:
    std::vector<PlayedSound> m_played;
    AudioMixer m_mixer;
    double m_pendingFrames = 0.0;
};

} // namespace engine
