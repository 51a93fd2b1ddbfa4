#pragma once

#include "platform/core/component.h"

namespace ui {

/// Stacks the kill feed's messages under its object: the newest on top, each older one `spacing` canvas
/// units lower. Messages place themselves at the feed's origin; this moves them after every frame tick.
class FeedStack : public engine::Component {
public:
    float spacing = 62.0f;

protected:
    void LateUpdate() override;
};

} // namespace ui
