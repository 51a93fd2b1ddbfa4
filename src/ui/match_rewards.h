#pragma once

#include "platform/core/math.h"

#include <cstdint>

namespace ui {

/// Coins for an Arena or Survival match: a twentieth of the score (0 to 250) plus 20 per level.
int32_t MatchReward(int32_t score, int32_t level);
/// Coins for a PvP match: a twentieth of the score, 0 to 500; the level adds nothing.
int32_t OnlineReward(int32_t score);

/// The two stars beyond the first that an end screen shows.
struct EndStars {
    bool star2 = false;
    bool star3 = false;
};
/// Arena: above half of the best score, and above 80 % of it.
EndStars ArenaStars(int32_t score, int32_t highscore);
/// Survival by finishing place: top 10, and the last one standing.
EndStars SurvivalStars(int32_t place);
/// PvP by the rank shown: top 2, and first.
EndStars OnlineStars(int32_t shownRank);
/// The PvP rank shown on the end screen: 8 when the match assigned none (0).
inline int32_t ShownRank(int32_t rank) {
    return rank == 0 ? 8 : rank;
}

/// What an end screen does about interstitials: show one now or not, and the counter after this end.
struct AdCadence {
    bool showInterstitial = false;
    int32_t stored = 0;
};
/// Arena counts matches since the last interstitial: every `adsPerGame`-th match end shows one.
AdCadence ArenaAdCadence(int32_t adsSoFar, int32_t adsPerGame);
/// Survival counts play time: once 60 seconds have gathered, one is shown and the time starts over.
AdCadence SurvivalAdCadence(int32_t survivalTime, int32_t matchTime);

/// The canvas fitting rule: the reference resolution a screen of that aspect (width / height) uses; wide
/// screens keep the one the scene set.
engine::Vec2 FitReferenceResolution(float aspect, engine::Vec2 sceneResolution);

} // namespace ui
