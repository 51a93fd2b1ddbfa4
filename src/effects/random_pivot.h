#pragma once

#include "platform/core/component.h"
#include "platform/core/random.h"

namespace effects {

/// The random stream of looks: its own generator, apart from the game's, so a tilt or a sway never moves a
/// draw of the match and a seed still plays the same match with or without them.
class CosmeticRandom : public engine::RandomGenerator {};

/// A random forward or backward tilt each time its object is enabled, so pooled objects (grave stones)
/// never stand all alike.
class RandomPivot : public engine::Component {
public:
    float max = 20.0f; ///< degrees about the local x axis
    float min = -20.0f;

protected:
    void OnEnable() override;
};

} // namespace effects
