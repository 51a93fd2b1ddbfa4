#pragma once

#include "platform/audio/audio_device.h"
#include "platform/core/component.h"
#include "platform/core/frame.h"

#include <memory>
#include <vector>

namespace engine {

class World;

/// The world's audio output: owns the listener and the device (a RecordingAudioDevice unless another is
/// installed) and gives the device the real frame time in the animation phase. Voices stop when the scene
/// unloads.
class Audio : public System {
public:
    Audio();
    /// The world's audio system, added with a recording device when missing.
    static Audio& For(World& world);

    AudioListener& listener() { return m_listener; }
    AudioDevice& device() { return *m_device; }
    /// Replaces the device (not null); voices on the old one are dropped with it.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    /// The device as a recording device, or nullptr when another is installed.
    RecordingAudioDevice* recording() { return dynamic_cast<RecordingAudioDevice*>(m_device.get()); }

    void Advance(float dt) override;
    void SceneUnloaded() override { m_device->StopAll(); }

private:
    AudioListener m_listener; ///< declared first: it outlives the device that reads it
    std::unique_ptr<AudioDevice> m_device = std::make_unique<RecordingAudioDevice>();
};

/// Plays clips from a scene object: the main clip (`Play`, `Stop`, optionally looped, as music) and any
/// number of one-shots on top. `volume` (0 to 1) may change while sounds play; playing sounds follow it
/// from the next frame. Disabling the source or its object stops everything it plays.
class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr; ///< the main clip; not owned
    bool loop = false;
    float volume = 1.0f;

    /// Plays `oneShot` once at `volumeScale` times `volume`, leaving the main clip alone. A null clip logs.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
    /// (Re)starts `clip` from its beginning. Without a clip: one log line, nothing plays.
    void Play();
    /// Stops the main clip and the one-shots.
    void Stop();
    /// The main clip is playing (a looped one until stopped).
    bool isPlaying() const;

protected:
    void Update() override;
    void OnDisable() override { Stop(); }

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    VoiceId StartVoice(const AudioClip& c, float level, bool looped);

    VoiceId m_voice = 0;
    std::vector<OneShot> m_oneShots;
    float m_appliedVolume = 1.0f;
};

} // namespace engine
