#pragma once

#include <algorithm>
#include <cstdint>

namespace server {

/// A rate limit: `rate` tokens a second up to `burst`; each message takes one. Times are service microseconds.
class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double rate, double burst, uint64_t now) : m_rate(rate), m_burst(burst), m_tokens(burst), m_last(now) {}

    /// Takes a token when there is one.
    bool Take(uint64_t now) {
        if (now > m_last) {
            m_tokens = std::min(m_burst, m_tokens + double(now - m_last) * 1e-6 * m_rate);
            m_last = now;
        }
        if (m_tokens < 1.0) {
            return false;
        }
        m_tokens -= 1.0;
        return true;
    }

private:
    double m_rate = 0.0;
    double m_burst = 0.0;
    double m_tokens = 0.0;
    uint64_t m_last = 0;
};

} // namespace server
