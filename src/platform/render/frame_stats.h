#pragma once

#include <string>
#include <vector>

namespace engine {

/// Real frame times of a run, for the line `arena --exit-after` prints.
class FrameStats {
public:
    /// Records one frame's real duration in seconds.
    void Add(double seconds) { m_samples.push_back(seconds); }
    size_t frames() const { return m_samples.size(); }
    /// Mean frame time in milliseconds (0 with no frames).
    double MeanMs() const;
    /// The frame time, milliseconds, that `percent` (0 to 100) of the frames do not exceed (nearest rank;
    /// 0 with no frames).
    double PercentileMs(double percent) const;
    /// "frames N, mean X ms (F fps), p95 Y ms, p99 Z ms".
    std::string Summary() const;

private:
    std::vector<double> m_samples;
};

} // namespace engine
