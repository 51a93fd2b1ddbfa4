#pragma once

#include "platform/core/frame.h"

namespace bots {

/// The local player's choice on the revive popup, as a person makes it: tap the video button once; when the
/// popup is still open after the video (skipped or failed), decline. Runs in the input phase.
class ReviveChooser : public engine::System {
public:
    void SampleInput() override;

private:
    bool m_asked = false;
};

} // namespace bots
