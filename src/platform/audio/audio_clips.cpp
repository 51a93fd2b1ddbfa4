#include "platform/audio/audio_clips.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace engine {
namespace {

constexpr float kRate = float(AudioClip::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Its own noise generator: synthesis must not draw from the game's seeded random numbers.
struct Noise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

struct OnePole {
    float a;
    float y = 0.0f;
    float Low(float x) { return y += a * (x - y); }
};

float Saw(float phase) {
    return 2.0f * (phase - std::floor(phase + 0.5f));
}

// Builds `seconds` of sound from f(t, i) and scales it to a peak of 0.9.
AudioClip Make(const char* name, float seconds, const std::function<float(float, size_t)>& f) {
    AudioClip clip{name, std::vector<float>(size_t(seconds * kRate))};
    float peak = 0.0f;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        clip.samples[i] = f(float(i) / kRate, i);
        peak = std::max(peak, std::fabs(clip.samples[i]));
    }
    if (peak > 0.0f) {
        for (float& s : clip.samples) {
            s *= 0.9f / peak;
        }
    }
    return clip;
}

// Attack then exponential decay, reaching silence at `length`.
float Envelope(float t, float attack, float length) {
    if (t < 0.0f || t >= length) {
        return 0.0f;
    }
    const float rise = std::min(1.0f, t / attack);
    const float fall = std::exp(-4.0f * t / length) * (1.0f - t / length);
    return rise * fall;
}

// A rising chirp between two pitches with phase accumulated, so the sweep has no clicks.
AudioClip Chirp(const char* name, float seconds, float f0, float f1, float harmonic) {
    float phase = 0.0f;
    return Make(name, seconds, [=](float t, size_t) mutable {
        phase += (f0 + (f1 - f0) * t / seconds) / kRate;
        return Envelope(t, 0.004f, seconds) * (std::sin(kTwoPi * phase) + harmonic * std::sin(2.0f * kTwoPi * phase));
    });
}

// A voiced cry: a buzzing saw through a formant-like low-pass, gliding from f0 to f1 with a little vibrato.
AudioClip Voice(const char* name, float seconds, float f0, float f1, float brightness, uint32_t seed) {
    float phase = 0.0f;
    OnePole tone{brightness};
    Noise breath{seed};
    return Make(name, seconds, [=](float t, size_t) mutable {
        const float pitch = (f0 + (f1 - f0) * t / seconds) * (1.0f + 0.03f * std::sin(kTwoPi * 6.0f * t));
        phase += pitch / kRate;
        return Envelope(t, 0.02f, seconds) * tone.Low(Saw(phase) + 0.15f * breath.Next());
    });
}

// Noise through a low-pass, plus a decaying sine body.
AudioClip Hit(const char* name, float seconds, float cutoff, float body, uint32_t seed) {
    OnePole filter{cutoff};
    Noise noise{seed};
    return Make(name, seconds, [=](float t, size_t) mutable {
        const float env = Envelope(t, 0.001f, seconds);
        return env * (filter.Low(noise.Next()) + 0.8f * std::sin(kTwoPi * body * t) * std::exp(-12.0f * t));
    });
}

// A loop of whole notes: each note starts and ends in silence, so the end meets the start cleanly.
AudioClip Music(const char* name, float beat, const std::vector<float>& bass, const std::vector<float>& lead,
                float leadLevel) {
    const float seconds = beat * float(bass.size());
    return Make(name, seconds, [=](float t, size_t) {
        const size_t n = std::min(bass.size() - 1, size_t(t / beat));
        const float local = t - float(n) * beat;
        const float b = Envelope(local, 0.01f, beat) * Saw(bass[n] * local) * 0.6f;
        const size_t m = std::min(lead.size() - 1, size_t(2.0f * t / beat));
        const float half = beat * 0.5f;
        const float leadLocal = t - float(m) * half;
        const float l = Envelope(leadLocal, 0.005f, half) * std::sin(kTwoPi * lead[m] * leadLocal) * leadLevel;
        return b + l;
    });
}

std::vector<AudioClip> Synthesise() {
    std::vector<AudioClip> clips;
    clips.push_back(Chirp("energy_pickup", 0.18f, 880.0f, 1320.0f, 0.2f));
    clips.push_back(Chirp("item_pickup", 0.24f, 520.0f, 600.0f, 0.8f));
    {
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        clips.push_back(Make("level_up", 0.6f, [&](float t, size_t) {
            const int n = std::min(3, int(t / 0.15f));
            const float local = t - float(n) * 0.15f;
            return Envelope(local, 0.005f, 0.15f) * std::sin(kTwoPi * notes[n] * local);
        }));
    }
    {
        Noise noise{7};
        clips.push_back(Make("rage", 0.8f, [&](float t, size_t) {
            const float growl = 0.6f + 0.4f * std::sin(kTwoPi * 30.0f * t);
            return Envelope(t, 0.05f, 0.8f) * growl * (Saw(110.0f * t) + 0.3f * noise.Next());
        }));
    }
    clips.push_back(Hit("impact", 0.15f, 0.08f, 90.0f, 11));
    {
        // A whoosh: noise whose filter opens and closes as the axe passes.
        OnePole filter{0.02f};
        Noise noise{13};
        clips.push_back(Make("axe_throw", 0.35f, [&](float t, size_t) {
            const float pass = std::sin(std::numbers::pi_v<float> * t / 0.35f);
            filter.a = 0.02f + 0.25f * pass;
            return pass * pass * filter.Low(noise.Next());
        }));
    }
    clips.push_back(Voice("grunt_1", 0.25f, 150.0f, 120.0f, 0.15f, 17));
    clips.push_back(Voice("grunt_2", 0.30f, 110.0f, 95.0f, 0.10f, 19));
    clips.push_back(Voice("grunt_3", 0.21f, 230.0f, 190.0f, 0.25f, 23));
    clips.push_back(Hit("blood_hit", 0.2f, 0.3f, 60.0f, 29));
    clips.push_back(Voice("death_1", 0.9f, 220.0f, 110.0f, 0.2f, 31));
    clips.push_back(Voice("death_2", 1.1f, 170.0f, 75.0f, 0.12f, 37));
    clips.push_back(Voice("death_3", 0.75f, 320.0f, 150.0f, 0.3f, 41));
    clips.push_back(Make("counter_tick", 0.03f,
                         [](float t, size_t) { return Envelope(t, 0.0005f, 0.03f) * std::sin(kTwoPi * 2400.0f * t); }));
    {
        Noise noise{43};
        clips.push_back(Make("button_click", 0.06f, [&](float t, size_t) {
            return Envelope(t, 0.001f, 0.06f) * (std::sin(kTwoPi * 1200.0f * t) + 0.4f * noise.Next());
        }));
    }
    // The match's effects: short and soft, since several may land at once.
    clips.push_back(Hit("hit_head", 0.12f, 0.45f, 240.0f, 47));
    clips.push_back(Hit("hit_body", 0.18f, 0.06f, 70.0f, 53));
    {
        // A blade's ring: two detuned partials that beat as they fade.
        clips.push_back(Make("backstab", 0.4f, [](float t, size_t) {
            return Envelope(t, 0.002f, 0.4f) * (std::sin(kTwoPi * 1760.0f * t) + 0.7f * std::sin(kTwoPi * 1787.0f * t) +
                                                0.3f * std::sin(kTwoPi * 2640.0f * t));
        }));
    }
    {
        // The soul leaving: filtered noise sinking in pitch.
        OnePole filter{0.2f};
        Noise noise{59};
        clips.push_back(Make("soul", 0.7f, [&](float t, size_t) {
            filter.a = 0.2f * (1.0f - t / 0.7f) + 0.01f;
            return Envelope(t, 0.05f, 0.7f) * filter.Low(noise.Next());
        }));
    }
    {
        OnePole filter{0.08f};
        Noise noise{61};
        clips.push_back(Make("dust", 0.3f, [&](float t, size_t) {
            const float swell = std::sin(std::numbers::pi_v<float> * t / 0.3f);
            return swell * filter.Low(noise.Next());
        }));
    }
    {
        // Stone grinding up out of the ground: low noise with a slow wobble.
        OnePole filter{0.015f};
        Noise noise{67};
        clips.push_back(Make("stone_rise", 0.9f, [&](float t, size_t) {
            const float grind = 0.7f + 0.3f * std::sin(kTwoPi * 11.0f * t);
            return Envelope(t, 0.15f, 0.9f) * grind * filter.Low(noise.Next());
        }));
    }
    clips.push_back(Chirp("sparkle", 0.12f, 1760.0f, 2640.0f, 0.3f));
    {
        const float notes[] = {783.99f, 1046.5f, 1318.5f};
        clips.push_back(Make("chime", 0.45f, [&](float t, size_t) {
            float sum = 0.0f;
            for (int n = 0; n < 3; ++n) {
                sum += Envelope(t - 0.06f * float(n), 0.003f, 0.33f) * std::sin(kTwoPi * notes[n] * t);
            }
            return sum;
        }));
    }
    // 120 beats a minute, A minor; the menu is slower and gentler, in C major.
    clips.push_back(Music("music_match", 0.5f, {110.0f, 110.0f, 130.81f, 98.0f, 110.0f, 110.0f, 146.83f, 130.81f},
                          {440.0f, 523.25f, 659.25f, 523.25f, 587.33f, 523.25f, 440.0f, 392.0f, 440.0f, 523.25f,
                           659.25f, 783.99f, 659.25f, 587.33f, 523.25f, 493.88f},
                          0.5f));
    clips.push_back(Music("music_menu", 0.75f, {65.41f, 87.31f, 98.0f, 65.41f, 55.0f, 87.31f, 98.0f, 65.41f},
                          {523.25f, 659.25f, 783.99f, 659.25f, 698.46f, 880.0f, 783.99f, 659.25f, 523.25f, 587.33f,
                           659.25f, 523.25f, 440.0f, 493.88f, 523.25f, 392.0f},
                          0.35f));
    return clips;
}

} // namespace

const std::vector<AudioClip>& AudioClips::All() {
    static const std::vector<AudioClip> clips = Synthesise();
    return clips;
}

const AudioClip* AudioClips::Get(std::string_view name) {
    for (const AudioClip& c : All()) {
        if (c.name == name) {
            return &c;
        }
    }
    Log::Line("AudioClips: no clip named \"" + std::string(name) + "\"; nothing plays");
    return nullptr;
}

} // namespace engine
