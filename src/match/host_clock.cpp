/*
 * Intersects the one-second windows that the heard values imply and reads the clock from the
 * middle of what is left.
 */
#include "match/host_clock.h"

#include <algorithm>
#include <cmath>

namespace match {

void HostClock::Heard(int32_t remaining, double sent) {
    const double low = sent + double(remaining);
    const double high = low + 1.0;
    if (m_known && low < m_high && high > m_low) {
        m_low = std::max(m_low, low);
        m_high = std::min(m_high, high);
        return;
    }
    m_known = true;
    m_low = low;
    m_high = high;
}

HostClock::Tick HostClock::At(double now) const {
    const double left = 0.5 * (m_low + m_high) - now;
    Tick tick;
    // For the window (100, 101] at 97.2, left is 3.3: 4 is shown and the next tick is 0.3 away.
    tick.shown = int32_t(std::ceil(left));
    tick.untilNext = left - double(tick.shown - 1);
    return tick;
}

} // namespace match
