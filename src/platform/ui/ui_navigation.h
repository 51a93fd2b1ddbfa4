#pragma once

#include "platform/core/frame.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Popup;
class World;

/// The desktop way through the touch screens: arrow keys and the d-pad move a focus between the controls of
/// the open screen (the topmost open popup, else every navigable canvas), Return or the gamepad's A presses
/// the focused control, Escape or B presses the open screen's back button. Presses from the mouse, fingers
/// and scripts come through `Press`, typed text through `TypeText`. One per world; it reads the keys in the
/// input phase, after the input system has latched them.
class UiNavigation : public System {
public:
    /// The world's navigation, added on first use.
    static UiNavigation& Of(World& world);

    /// A press at a screen point (pixels, origin bottom left): clicks the button drawn on top there, flips a
    /// toggle, or gives a text field the focus. Returns the control it reached, or nullptr.
    GameObject* Press(Vec2 screenPixels);
    /// Text from the window's text input (UTF-8) into the focused text field; false when none has the focus.
    bool TypeText(std::string_view utf8);

    /// The focused control while it is still one of the open screen's, else nullptr.
    GameObject* focused() const;
    void Focus(GameObject* control);
    /// The open screen's controls in tree order (drawing order).
    std::vector<GameObject*> Controls() const;
    /// The topmost open popup, or nullptr.
    Popup* TopPopup() const;

    void SampleInput() override;

private:
    void Move(Vec2 direction);
    void Submit();
    void Back();
    /// Ends the focused text field's edit when the focus goes to `next`; true when that opened a popup.
    bool LeaveField(const GameObject* next);

    Ref<GameObject> m_focus;
    unsigned m_padHeld = 0; ///< last frame's d-pad, A and B across pads, to see their edges
};

} // namespace engine
