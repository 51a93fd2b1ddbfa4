#pragma once

#include "platform/core/component.h"

namespace engine {
class Text;
}

namespace ui {

/// One row of the match leaderboard: place, name and score. The texts are children of the row.
class LeaderboardItem : public engine::Component {
public:
    engine::Text* rank = nullptr;
    engine::Text* name = nullptr;
    engine::Text* score = nullptr;
};

} // namespace ui
