#pragma once

#include "platform/core/frame.h"

namespace engine {

/// Keeps the profile's verified copy fresh: after the frame's work (the drawing phase, windowed or not) it
/// writes the copy when the profile changed and the last copy is a few seconds old, so a copy never lands
/// in the middle of a frame's game logic. Costs one comparison per frame when nothing is due.
class ProfileCopies : public System {
public:
    void Draw() override;
};

} // namespace engine
