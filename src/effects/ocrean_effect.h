#pragma once

#include "platform/core/component.h"

namespace effects {

/// The sea around the island: a flat, still sea below quality level 2, the moving one from level 2 up.
class OcreanEffect : public engine::Component {
public:
    engine::GameObject* staticOcean = nullptr;
    engine::GameObject* dynamicOcean = nullptr;

    /// The lowest quality level that shows the moving sea.
    static constexpr int kDynamicQuality = 2;

protected:
    void Awake() override;
};

} // namespace effects
