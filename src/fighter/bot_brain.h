#pragma once

#include <cstdint>

namespace fighter {

/// The bot brain as its fighter and the fighters around it see it: its skill and the moments it is told of.
/// It sits beside the fighter's other components; the local player has none.
class BotBrain {
public:
    virtual ~BotBrain() = default;

    /// Skill, 0 (weakest) and up.
    virtual int32_t Skill() const = 0;
    /// Warned of a throw coming its way.
    virtual void Evade() = 0;
    virtual void RollStart() = 0;
    virtual void RollEnd() = 0;
    /// Its fighter threw its last weapon: it stops chasing.
    virtual void NoItem() = 0;
};

} // namespace fighter
