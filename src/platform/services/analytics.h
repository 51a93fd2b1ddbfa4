#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// The local analytics service: each call appends one event to the analytics table of the profile
/// database (`AnalyticsLog`), with its fields as a JSON object.
class Analytics {
public:
    /// The service starts for an application ("init" with the identifier and the channel).
    static void Initialise(std::string_view appId, std::string_view channel);
    /// A level ("Arena", "Survival", "PvP") was started or completed: "level_start" / "level_complete"
    /// with `level`.
    static void LevelStart(std::string_view level);
    static void LevelComplete(std::string_view level);
    /// Coins gained or spent ("coin_gain" / "coin_loss"): why, which coin ("Money"), how many, and the
    /// balance after it.
    static void CoinGain(std::string_view reason, std::string_view coinType, int32_t amount, int32_t balance);
    static void CoinLoss(std::string_view reason, std::string_view coinType, int32_t amount, int32_t balance);
    /// A named event ("event" with `id`, such as "rewarded_revive").
    static void Event(std::string_view id);
};

} // namespace engine
