/*
 * Turns each call into one named record for AnalyticsLog, with the arguments as JSON fields;
 * nothing is kept or checked here.
 */
#include "platform/services/analytics.h"

#include "platform/store/analytics_log.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

nlohmann::json Coins(std::string_view reason, std::string_view coinType, int32_t amount, int32_t balance) {
    // The JSON library reads a list of pairs that each begin with a string as an object, not an
    // array.
    return {{"reason", reason}, {"coin", coinType}, {"amount", amount}, {"balance", balance}};
}

} // namespace

// A refused write is logged by the store; analytics never change what the game does.
void Analytics::Initialise(std::string_view appId, std::string_view channel) {
    AnalyticsLog::Append("init", {{"app", appId}, {"channel", channel}});
}

void Analytics::LevelStart(std::string_view level) {
    AnalyticsLog::Append("level_start", {{"level", level}});
}

void Analytics::LevelComplete(std::string_view level) {
    AnalyticsLog::Append("level_complete", {{"level", level}});
}

void Analytics::CoinGain(std::string_view reason, std::string_view coinType, int32_t amount, int32_t balance) {
    // The balance is the caller's figure after the change; it is not worked out here.
    AnalyticsLog::Append("coin_gain", Coins(reason, coinType, amount, balance));
}

void Analytics::CoinLoss(std::string_view reason, std::string_view coinType, int32_t amount, int32_t balance) {
    // The amount is passed on with its sign unchanged, so the record name is what tells a loss
    // from a gain.
    AnalyticsLog::Append("coin_loss", Coins(reason, coinType, amount, balance));
}

void Analytics::Event(std::string_view id) {
    AnalyticsLog::Append("event", {{"id", id}});
}

} // namespace engine
