#include "fighter/hero_models.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fighter {
namespace {

float OutfitDistance(const HeroLook& a, const HeroLook& b) {
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c) {
        sum += (a.outfit[c] - b.outfit[c]) * (a.outfit[c] - b.outfit[c]);
    }
    return std::sqrt(sum);
}

// Seen from the match camera a hero is its outfit's colour and its outline (headgear, what rides on the back):
// no two may be near in colour unless their outlines differ, and none may be the same colour outright.
TEST(HeroLooks, EveryTwoHeroesDifferInColourOrOutline) {
    for (int i = 0; i < kHeroCount; ++i) {
        for (int j = i + 1; j < kHeroCount; ++j) {
            const HeroLook& a = LookOf(i);
            const HeroLook& b = LookOf(j);
            SCOPED_TRACE(std::string(a.title) + " and " + b.title);
            const float apart = OutfitDistance(a, b);
            EXPECT_GE(apart, 0.15f);
            if (apart < 0.25f) {
                EXPECT_TRUE(a.headgear != b.headgear || a.back != b.back) << "close colours need another outline";
            }
        }
    }
}

} // namespace
} // namespace fighter
