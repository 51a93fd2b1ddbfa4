#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// One-way latencies in 10 µs buckets up to 1 s (later ones land in the last bucket; the maximum is exact).
struct LatencyHistogram {
    static constexpr uint64_t kBucketUs = 10;
    static constexpr size_t kBuckets = 100'000;
    std::vector<uint64_t> counts = std::vector<uint64_t>(kBuckets, 0);
    uint64_t total = 0;
    uint64_t maxUs = 0;

    void Add(uint64_t us) {
        ++counts[std::min<size_t>(us / kBucketUs, kBuckets - 1)];
        ++total;
        maxUs = std::max(maxUs, us);
    }
    void Merge(const LatencyHistogram& other) {
        for (size_t i = 0; i < kBuckets; ++i) {
            counts[i] += other.counts[i];
        }
        total += other.total;
        maxUs = std::max(maxUs, other.maxUs);
    }
    /// The latency below which `share` of the samples lie, microseconds (the bucket's upper edge).
    double Percentile(double share) const {
        const uint64_t rank = uint64_t(share * double(total));
        uint64_t seen = 0;
        for (size_t i = 0; i < kBuckets; ++i) {
            seen += counts[i];
            if (seen > rank) {
                return double((i + 1) * kBucketUs);
            }
        }
        return double(maxUs);
    }
};
