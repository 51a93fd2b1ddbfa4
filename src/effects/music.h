#pragma once

#include "platform/core/component.h"

namespace effects {

/// Starts the audio source on its object when the scene starts: the scene's music loop.
class Music : public engine::Component {
protected:
    void Start() override;
};

} // namespace effects
