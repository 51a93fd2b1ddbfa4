/*
 * Connects scene objects to the world's audio device. A source looks up the Audio system on each
 * call, starts voices through StartVoice and keeps their ids, so later volume changes and stops
 * reach the right sounds. Audio passes frame time to the device, which lets voices run out.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <algorithm>

namespace engine {

Audio::Audio() {
    // The member initialiser has already built the default device, so only the listener is left to
    // attach.
    m_device->SetListener(&m_listener);
}

Audio& Audio::For(World& world) {
    return world.EnsureSystem<Audio>();
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    ENGINE_ASSERT(device != nullptr, "Audio::SetDevice needs a device");
    // Attached before the move, so the installed device has its listener from the start.
    device->SetListener(&m_listener);
    m_device = std::move(device);
}

void Audio::Advance(float) {
    // Sound runs on the wall clock: a paused game (time scale 0) still lets sounds finish.
    m_device->Update(world().unscaledDeltaTime());
}

VoiceId AudioSource::StartVoice(const AudioClip& c, float level, bool looped) {
    World& world = gameObject().world();
    return Audio::For(world).device().Play(PlayRequest{&c, level, gameObject().name, world.time(), looped});
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Line("AudioSource on '" + gameObject().name + "': PlayOneShot without a clip; nothing plays");
        return;
    }
    if (!isActiveAndEnabled()) {
        return;
    }
    // Forgets one-shots that have ended, so the list doesn't grow with every sound played.
    std::erase_if(m_oneShots,
                  [this](const OneShot& s) { return !Audio::For(gameObject().world()).device().IsPlaying(s.voice); });
    m_oneShots.push_back(OneShot{StartVoice(*oneShot, volumeScale * volume, false), volumeScale});
    m_appliedVolume = volume;
}

void AudioSource::Play() {
    if (!clip) {
        Log::Line("AudioSource on '" + gameObject().name + "': Play without a clip; nothing plays");
        return;
    }
    if (!isActiveAndEnabled()) {
        return;
    }
    AudioDevice& device = Audio::For(gameObject().world()).device();
    // The old voice must stop before its id is overwritten, or a looping track would play on with
    // nothing left to stop it.
    device.Stop(m_voice);
    m_voice = StartVoice(*clip, volume, loop);
    m_appliedVolume = volume;
}

void AudioSource::Stop() {
    AudioDevice& device = Audio::For(gameObject().world()).device();
    device.Stop(m_voice);
    m_voice = 0;
    for (const OneShot& s : m_oneShots) {
        device.Stop(s.voice);
    }
    m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
    return Audio::For(gameObject().world()).device().IsPlaying(m_voice);
}

void AudioSource::Update() {
    if (volume == m_appliedVolume) {
        return;
    }
    m_appliedVolume = volume;
    AudioDevice& device = Audio::For(gameObject().world()).device();
    device.SetVolume(m_voice, volume);
    for (const OneShot& s : m_oneShots) {
        // The stored scale keeps one-shots in proportion: one started at scale 0.5 with volume 0.8
        // plays at 0.4, and at 0.25 once volume is 0.5.
        device.SetVolume(s.voice, s.scale * volume);
    }
}

} // namespace engine
