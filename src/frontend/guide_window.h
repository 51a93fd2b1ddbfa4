#pragma once

#include "platform/core/component.h"

#include <cstdint>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace frontend {

/// The help pages, one at a time behind a next button. They start again from the first page every time the
/// window opens; a press after the last page closes the window and goes on to Play.
class GuideWindow : public engine::Component {
public:
    engine::Button* button = nullptr;        ///< the next-page button
    std::vector<engine::GameObject*> images; ///< the pages, in order
    float clickDelay = 0.5f;                 ///< seconds the next button rests after a press
    engine::Text* page = nullptr;            ///< "2/3"
    int32_t index = 0;                       ///< the next page to show

    void Next();

protected:
    void OnEnable() override;
};

} // namespace frontend
