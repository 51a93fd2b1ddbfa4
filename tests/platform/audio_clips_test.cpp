/*
 * Checks the built-in sound clips as sample data: each is found by name, loud enough, within its
 * length limit and distinguishable from the others. Pairs are compared by length and by a coarse
 * spectrum from Bands. The music clips are also run through a mixer across their loop point.
 */
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace engine {
namespace {

// Energy in log-spaced bands from 60 Hz to 8 kHz (Goertzel), normalised: a coarse spectrum of the clip.
std::vector<double> Bands(const AudioClip& clip) {
    std::vector<double> bands;
    double total = 0.0;
    for (int b = 0; b < 24; ++b) {
        // Runs from 60 Hz at b = 0 to 8000 Hz at b = 23, each band about 1.24 times the one
        // before.
        const double f = 60.0 * std::pow(8000.0 / 60.0, b / 23.0);
        const double k = 2.0 * std::cos(2.0 * std::numbers::pi * f / AudioClip::kSampleRate);
        double s1 = 0.0, s2 = 0.0;
        for (float x : clip.samples) {
            const double s0 = x + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The squared magnitude at f follows from the last two filter states alone, so no complex
        // sum over the samples is needed.
        bands.push_back(s1 * s1 + s2 * s2 - k * s1 * s2);
        total += bands.back() * bands.back();
    }
    for (double& v : bands) {
        // Scales the bands to a vector of length 1. Loudness drops out, and the product of two
        // such vectors is directly their cosine.
        v /= std::sqrt(total);
    }
    return bands;
}

bool IsMusic(const AudioClip& c) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return c.name.rfind("music_", 0) == 0;
}

TEST(AudioClipsTest, EveryNamedClipExistsIsShortAudibleAndDistinct) {
    const char* names[] = {"energy_pickup", "item_pickup", "level_up", "rage",         "impact",
                           "axe_throw",     "grunt_1",     "grunt_2",  "grunt_3",      "blood_hit",
                           "death_1",       "death_2",     "death_3",  "counter_tick", "button_click",
                           "hit_head",      "hit_body",    "backstab", "soul",         "dust",
                           "stone_rise",    "sparkle",     "chime",    "music_match",  "music_menu"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        const AudioClip* c = AudioClips::Get(n);
        ASSERT_NE(c, nullptr);
        float peak = 0.0f;
        for (float s : c->samples) {
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 1.0f);
        if (IsMusic(*c)) {
            EXPECT_GE(c->length(), 2.0f);
            EXPECT_LE(c->length(), 10.0f);
        } else {
            EXPECT_LE(c->length(), 1.2f);
        }
    }
    // With the names above all found, equal counts mean that no clip is missing from the list; a
    // new clip has to be added there too.
    EXPECT_EQ(AudioClips::All().size(), std::size(names));

    const auto& all = AudioClips::All();
    std::vector<std::vector<double>> spectra;
    for (const AudioClip& c : all) {
        spectra.push_back(Bands(c));
    }
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            const float la = all[i].length(), lb = all[j].length();
            // More than 5% of the longer clip: 1.00 s and 1.04 s count as equal, since 0.04 is
            // below 0.052. Such a pair must then differ in spectrum.
            const bool lengthsDiffer = std::fabs(la - lb) > 0.05f * std::max(la, lb);
            double cosine = 0.0;
            for (size_t b = 0; b < spectra[i].size(); ++b) {
                cosine += spectra[i][b] * spectra[j][b];
            }
            EXPECT_TRUE(lengthsDiffer || cosine < 0.95) << all[i].name << " vs " << all[j].name << " cos " << cosine;
        }
    }
}

TEST(AudioClipsTest, MusicLoopsWithoutAClick) {
    for (const char* name : {"music_match", "music_menu"}) {
        SCOPED_TRACE(name);
        const AudioClip& c = *AudioClips::Get(name);
        // The jump across the loop point is no bigger than the clip's ordinary sample-to-sample movement.
        std::vector<float> steps;
        for (size_t i = 1; i < c.samples.size(); ++i) {
            steps.push_back(std::fabs(c.samples[i] - c.samples[i - 1]));
        }
        // Puts the median step in the middle place without a full sort. A few sharp jumps inside
        // the clip hardly move it, so they cannot excuse a click at the seam.
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        const float wrap = std::fabs(c.samples.front() - c.samples.back());
        EXPECT_LE(wrap, std::max(steps[steps.size() / 2], 1e-3f));

        // A looped voice carries on straight from the last sample into the first.
        AudioMixer mixer;
        mixer.Start(c, 1.0f, true);
        // Stops two samples before the end, so the four mixed next lie on both sides of the loop
        // point.
        mixer.Skip(c.samples.size() - 2);
        std::vector<float> out(4, 0.0f);
        mixer.Mix(out, 1.0f);
        EXPECT_EQ(out,
                  (std::vector<float>{c.samples[c.samples.size() - 2], c.samples.back(), c.samples[0], c.samples[1]}));
        EXPECT_EQ(mixer.voiceCount(), 1u);
    }
}

TEST(AudioClipsTest, UnknownClipIsNull) {
    EXPECT_EQ(AudioClips::Get("kazoo"), nullptr);
}

} // namespace
} // namespace engine
