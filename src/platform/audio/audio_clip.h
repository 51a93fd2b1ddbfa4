#pragma once

#include <string>
#include <vector>

namespace engine {

/// A sound: mono float PCM in -1..1 at kSampleRate. Clips live in the AudioClips library for the whole
/// process; sources and devices hold plain pointers to them.
struct AudioClip {
    static constexpr int kSampleRate = 22050;

    std::string name;
    std::vector<float> samples;

    /// Seconds.
    float length() const { return float(samples.size()) / float(kSampleRate); }
};

} // namespace engine
