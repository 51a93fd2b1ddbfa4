#pragma once

#include "platform/input/button_state.h"
#include "platform/input/input_device.h"
#include "platform/input/pointer.h"
#include "platform/input/virtual_inputs.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class System;
class TouchControl;

/// The touch-controls kit's state: the on-screen controls that are live, which pointer holds which
/// control, and the kit's virtual axes and buttons latched for the frame. Owned by the input system, which
/// routes the frame's pointers here right after sampling its devices, so the kit's values are settled
/// before any Update reads them.
///
/// Routing: a pointer that begins inside a free control's rect captures it (the last-enabled control wins
/// where rects overlap) and keeps it until the pointer ends, wherever it is dragged. The window only has to
/// push pointer positions in screen pixels; the kit turns them into canvas units itself.
class TouchKit {
public:
    /// `input` is the input system that owns the kit; the kit reads its world's screen.
    explicit TouchKit(const System& input);

    /// Height of the touch canvas in canvas units (positive); its width follows the screen's aspect.
    void SetReferenceHeight(float units);
    float referenceHeight() const { return m_referenceHeight; }
    /// Size of the canvas in canvas units for the world's screen.
    Vec2 canvasSize() const;
    /// Screen pixels to canvas units.
    Vec2 ToCanvas(Vec2 pixels) const;

    /// Largest-magnitude value over the controls and the devices that feed the kit.
    float GetAxis(std::string_view name) const { return m_values.GetAxis(name); }
    /// This frame's state of a kit button; an unknown name logs once and reads as released.
    const ButtonState& GetButton(std::string_view name) const { return m_values.GetButton(name); }

    /// Called by the input system once per frame with the frame's pointers and the devices that feed the kit.
    void Route(const std::vector<Pointer>& pointers, const std::vector<const InputDevice*>& feeders);

    /// Called by the controls when they become live or stop being live.
    void Register(TouchControl& control);
    void Unregister(TouchControl& control);

    /// A control's contribution to this frame's values; called from TouchControl::Contribute.
    void OfferAxis(const std::string& name, float value) { m_values.OfferAxis(name, value); }
    void OfferButton(const std::string& name, bool held) { m_values.OfferButton(name, held); }

private:
    TouchControl* HitTest(Vec2 canvasPoint) const;
    TouchControl* Holder(int pointerId) const;

    const System& m_input;
    float m_referenceHeight = 1080.0f;
    std::vector<TouchControl*> m_controls;
    VirtualInputs m_values{"TouchControls"};
};

} // namespace engine
