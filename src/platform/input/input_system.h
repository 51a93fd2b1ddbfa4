#pragma once

#include "platform/core/frame.h"
#include "platform/input/button_state.h"
#include "platform/input/input_device.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/touch_kit.h"
#include "platform/input/touchscreen.h"
#include "platform/input/virtual_inputs.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Gamepad;
class World;

/// Samples every input device in the input phase (phase 4) and latches the virtual axes and buttons for
/// the frame, then routes the frame's pointers to the touch controls. One per world; the Input and
/// TouchControls facades read it. The keyboard, mouse and touchscreen always exist; gamepads and scripts
/// are added and removed as they come and go.
class InputSystem : public System {
public:
    InputSystem();

    /// The world's input system, added on first use.
    static InputSystem& Of(World& world);

    Keyboard& keyboard() { return m_keyboard; }
    Mouse& mouse() { return m_mouse; }
    Touchscreen& touchscreen() { return m_touchscreen; }
    TouchKit& touchKit() { return m_touchKit; }
    const Keyboard& keyboard() const { return m_keyboard; }
    const Mouse& mouse() const { return m_mouse; }
    const Touchscreen& touchscreen() const { return m_touchscreen; }
    const TouchKit& touchKit() const { return m_touchKit; }

    /// Adds a device (a gamepad that connected, a script); owned by the system until RemoveDevice. It is
    /// first read at the next input phase.
    template <class T, class... Args> T& AddDevice(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        m_added.push_back(std::move(owned));
        Added(ref);
        return ref;
    }
    /// Removes and destroys a device added with AddDevice; the reference is dangling afterwards.
    void RemoveDevice(InputDevice& device);

    /// Largest-magnitude value over all devices this frame, in [-1, 1]; an unknown name logs once and reads 0.
    float GetAxis(std::string_view name) const { return m_values.GetAxis(name); }
    /// This frame's state of a virtual button; an unknown name logs once and reads as released.
    const ButtonState& GetButton(std::string_view name) const { return m_values.GetButton(name); }
    /// Names of the connected joysticks, in the order they connected; empty when none is connected.
    std::vector<std::string> GetJoystickNames() const;
    /// The connected gamepads, in the order they connected.
    const std::vector<const Gamepad*>& gamepads() const { return m_gamepads; }

    void SampleInput() override;

private:
    /// Calls `fn` with every device: the keyboard, mouse and touchscreen, then the added ones in order.
    template <class Fn> void ForEachDevice(Fn fn) {
        fn(m_keyboard);
        fn(m_mouse);
        fn(m_touchscreen);
        for (const auto& d : m_added) {
            fn(*d);
        }
    }

    void Added(InputDevice& device); ///< notes a gamepad among the devices

    Keyboard m_keyboard;
    Mouse m_mouse;
    Touchscreen m_touchscreen;
    std::vector<std::unique_ptr<InputDevice>> m_added;
    std::vector<const Gamepad*> m_gamepads; ///< the added gamepads; the menus read them every frame
    TouchKit m_touchKit;

    VirtualInputs m_values{"Input"};
    std::vector<Pointer> m_pointers;
    std::vector<const InputDevice*> m_feeders; ///< kept for its storage: the frame allocates nothing
};

} // namespace engine
