#pragma once

#include "platform/core/math.h"

#include <cstdint>

namespace match {
class PlayerInfo;
}

namespace bots {

/// What a bot brain asks of the match it fights in. The match manager provides it in its world; a brain
/// in a world without one plays as in Arena with nobody to chase.
class BotMatch {
public:
    virtual ~BotMatch() = default;

    virtual bool IsSurvival() const = 0;
    /// Search radius of the brains, world units.
    virtual float AiRange() const = 0;
    /// The local player's record; none before the roster exists.
    virtual const match::PlayerInfo* LocalRecord() const = 0;
    /// True when `position` lies within the idle range of the local player's fighter.
    virtual bool IsCloseToPlayer(engine::Vec3 position) const = 0;
    /// Survival: whole seconds since the match started.
    virtual int32_t SurvivalSeconds() const = 0;
    /// Survival: roster fighters still in the match.
    virtual int32_t FightersLeft() const = 0;
};

} // namespace bots
