/*
 * Turns frame durations recorded in seconds into a mean, percentiles and a summary line in
 * milliseconds.
 */
#include "platform/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace engine {

double FrameStats::MeanMs() const {
    if (m_samples.empty()) {
        return 0.0;
    }
    return std::accumulate(m_samples.begin(), m_samples.end(), 0.0) / double(m_samples.size()) * 1000.0;
}

double FrameStats::PercentileMs(double percent) const {
    if (m_samples.empty()) {
        return 0.0;
    }
    // nth_element reorders its input, so it works on a copy.
    std::vector<double> sorted = m_samples;
    const double p = std::clamp(percent, 0.0, 100.0);
    // Ranks count from 1: for 10 samples, 95 percent gives ceil(9.5) = 10, the slowest frame. The
    // minimum of 1 keeps rank - 1 from wrapping at 0 percent.
    const size_t rank = std::max<size_t>(1, size_t(std::ceil(p / 100.0 * double(sorted.size()))));
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(rank - 1), sorted.end());
    return sorted[rank - 1] * 1000.0;
}

std::string FrameStats::Summary() const {
    const double mean = MeanMs();
    char line[160];
    std::snprintf(line, sizeof line, "frames %zu, mean %.2f ms (%.1f fps), p95 %.2f ms, p99 %.2f ms", frames(), mean,
                  mean > 0.0 ? 1000.0 / mean : 0.0, PercentileMs(95.0), PercentileMs(99.0));
    return line;
}

} // namespace engine
