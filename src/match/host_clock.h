#pragma once

#include <cstdint>

namespace match {

/// Where the room host's once-a-second match clock stands, learned from the remaining seconds it sends ("OnlineStart",
/// "DamageOnline") and their send times. The host shows a value for a whole second and sends the value it counts to
/// next, so a value `remaining` sent at service time `sent` says the host shows 0 at some service time in
/// (sent + remaining, sent + remaining + 1]; every value heard narrows that window. A peer that ticks at the middle
/// of it shows what the host shows within half a second, instead of anywhere within a second of where the value
/// happened to arrive.
class HostClock {
public:
    /// A value from the host. One that does not fit the window (another host's clock) starts it afresh.
    void Heard(int32_t remaining, double sent);

    /// What the host shows at service time `now`, and the seconds from `now` to its next tick (above 0, at most 1).
    struct Tick {
        int32_t shown = 0;
        double untilNext = 1.0;
    };
    Tick At(double now) const;

    bool known() const { return m_known; }
    /// The window's bounds: the host shows 0 after `earliest()` and no later than `latest()`.
    double earliest() const { return m_low; }
    double latest() const { return m_high; }

private:
    bool m_known = false;
    double m_low = 0.0;
    double m_high = 0.0;
};

} // namespace match
