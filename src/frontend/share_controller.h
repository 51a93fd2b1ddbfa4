#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace frontend {

/// The share task of a hero card, next to its `ModelHud`: sharing the game unlocks the hero whatever the
/// player did in the share sheet.
class ShareController : public engine::Component {
public:
    float wait = 0.5f; ///< seconds the loading popup shows before and after the share

    void Open_Share();

private:
    engine::Routine ShareRoutine();
};

} // namespace frontend
