/*
 * Mixes playing clips into an output buffer and provides a device that needs no sound hardware.
 * Start adds a voice, and both Mix and Skip go through Run, which advances every voice and drops
 * finished one-shots. The recording device logs each request, then turns frame time into skipped
 * samples so its voices end on schedule.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>

namespace engine {

VoiceId AudioMixer::Start(const AudioClip& clip, float volume, bool loop) {
    const VoiceId id = m_nextId++;
    // Zero means no voice, so the counter steps over it when it wraps.
    if (m_nextId == 0) {
        m_nextId = 1;
    }
    // A clip without samples still gets an id but no voice, so it reads as ended at once; a
    // looping one would otherwise never be removed.
    if (!clip.samples.empty()) {
        m_voices.push_back(Voice{id, &clip, volume, loop});
    }
    return id;
}

void AudioMixer::Stop(VoiceId voice) {
    std::erase_if(m_voices, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    for (Voice& v : m_voices) {
        if (v.id == voice) {
            v.volume = volume;
        }
    }
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    return voice != 0 &&
           std::any_of(m_voices.begin(), m_voices.end(), [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::Mix(std::span<float> out, float listenerVolume) {
    Run(out, out.size(), listenerVolume);
}

void AudioMixer::Skip(size_t frames) {
    Run({}, frames, 0.0f);
}

void AudioMixer::Run(std::span<float> out, size_t frames, float listenerVolume) {
    for (Voice& v : m_voices) {
        const std::vector<float>& s = v.clip->samples;
        const float gain = v.volume * listenerVolume;
        size_t done = 0;
        while (done < frames && v.position < s.size()) {
            // Copies up to the clip's end or the buffer's, whichever is nearer. A 100-sample loop
            // at position 90 asked for 30 frames adds 10, wraps to 0, adds 20 and stops at
            // position 20.
            const size_t n = std::min(frames - done, s.size() - v.position);
            // Skip passes an empty span, so nothing is written while the position still moves.
            for (size_t i = 0; i < n && !out.empty(); ++i) {
                out[done + i] += gain * s[v.position + i];
            }
            done += n;
            v.position += n;
            if (v.loop && v.position == s.size()) {
                v.position = 0;
            }
        }
    }
    std::erase_if(m_voices, [](const Voice& v) { return !v.loop && v.position >= v.clip->samples.size(); });
}

VoiceId RecordingAudioDevice::Play(const PlayRequest& request) {
    m_played.push_back(PlayedSound{request.clip->name, request.volume, request.volume * listenerVolume(),
                                   request.source, request.time, request.loop});
    return m_mixer.Start(*request.clip, request.volume, request.loop);
}

void RecordingAudioDevice::Update(float realSeconds) {
    m_pendingFrames += double(realSeconds) * AudioClip::kSampleRate;
    const auto whole = size_t(m_pendingFrames);
    // The fraction carries over: 735.5 pending frames skip 735 and leave 0.5, so truncation
    // doesn't slow the clock.
    m_pendingFrames -= double(whole);
    m_mixer.Skip(whole);
}

} // namespace engine
