#pragma once

#include "platform/core/component.h"

namespace engine {

class Button;

/// A window over the screen; open shows its object, close hides it.
class Popup : public Component {
public:
    /// Pressed by Escape or the gamepad's B while this is the topmost open popup; none leaves those keys to
    /// the game (the pause window answers Escape itself). Not owned.
    Button* backButton = nullptr;

    void Open();
    void Close();
    bool isOpen() const;
};

} // namespace engine
