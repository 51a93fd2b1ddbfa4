/*
 * Holds the payout, star, advert and canvas rules as plain functions of their arguments, with no
 * stored state.
 */
#include "ui/match_rewards.h"

#include <algorithm>

namespace ui {

int32_t MatchReward(int32_t score, int32_t level) {
    // The cap applies before the level bonus: score 6000 at level 3 gives 250 + 60 = 310. Integer
    // division drops the rest, so 19 points earn 0.
    return std::clamp(score / 20, 0, 250) + level * 20;
}

int32_t OnlineReward(int32_t score) {
    return std::clamp(score / 20, 0, 500);
}

EndStars ArenaStars(int32_t score, int32_t highscore) {
    float s = float(score);
    float h = float(highscore);
    // Both tests are strict, so 0 against a best of 0 earns neither star.
    return {s > h * 0.5f, s > h * 0.8f};
}

EndStars SurvivalStars(int32_t place) {
    return {place <= 10, place <= 1};
}

EndStars OnlineStars(int32_t shownRank) {
    return {shownRank <= 2, shownRank <= 1};
}

AdCadence ArenaAdCadence(int32_t adsSoFar, int32_t adsPerGame) {
    if (adsSoFar < adsPerGame - 1) {
        return {false, adsSoFar + 1};
    }
    return {true, 0};
}

AdCadence SurvivalAdCadence(int32_t survivalTime, int32_t matchTime) {
    int32_t t = survivalTime + matchTime;
    if (t >= 60) {
        return {true, 0};
    }
    return {false, t};
}

engine::Vec2 FitReferenceResolution(float aspect, engine::Vec2 sceneResolution) {
    constexpr float kWide = 1.7777778f;
    if (aspect < 1.5f) {
        return {2048.0f, 1536.0f};
    }
    if (aspect < kWide) {
        // Width stays 1920 and height grows as the screen narrows: aspect 1.6 gives about 1920 by
        // 1200.
        return {1920.0f, 1080.0f * kWide / aspect};
    }
    return sceneResolution;
}

} // namespace ui
