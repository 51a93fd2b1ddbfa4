#pragma once

#include "platform/core/component.h"

#include <functional>
#include <vector>

namespace engine {

class Button;
class GameObject;

/// A window over the screen; open shows its object, close hides it.
class Popup : public Component {
public:
    /// Pressed by Escape or the gamepad's B while this is the topmost open popup; none leaves those keys to
    /// the game (the pause window answers Escape itself). Not owned.
    Button* backButton = nullptr;
    /// When set, the controls that Up and Down walk in turn, in place of the popup's own tree (a screen whose
    /// controls lie elsewhere, such as the shop's hero card placed over its model). Left and Right are then
    /// the screen's own (the shop steps its heroes with them) and never move the focus.
    std::function<std::vector<GameObject*>()> focusOrder;

    void Open();
    void Close();
    bool isOpen() const;
};

} // namespace engine
