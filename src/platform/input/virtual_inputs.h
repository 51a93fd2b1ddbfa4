#pragma once

#include "platform/input/button_state.h"
#include "platform/input/input_device.h"

#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Virtual axes and buttons latched once per frame from several sources: the input system's from its
/// devices, the touch kit's from its controls and the devices that feed it. A frame starts at rest, the
/// sources offer their values (on an axis the largest magnitude wins, the first among equals; a button is
/// held when any source holds it), then the buttons latch their edges. Every set knows "Horizontal",
/// "Vertical", "Fire1", "Fire2", "Submit" and "Cancel"; a source may offer more. Reading a name nobody
/// offered logs one line per name, under the owner's name, and reads neutral.
class VirtualInputs {
public:
    static constexpr std::string_view kAxes[] = {"Horizontal", "Vertical"};
    static constexpr std::string_view kButtons[] = {"Fire1", "Fire2", "Submit", "Cancel"};

    /// `owner` names the reader in log lines ("Input", "TouchControls").
    explicit VirtualInputs(std::string owner);

    /// Every axis back to 0 and every button released, before the frame's sources offer.
    void BeginFrame();
    void OfferAxis(std::string_view name, float value);
    void OfferButton(std::string_view name, bool held);
    /// The device's value for every axis and button known now.
    void Offer(const InputDevice& device);
    /// Works out each button's edges against the previous frame.
    void Latch();

    float GetAxis(std::string_view name) const;
    const ButtonState& GetButton(std::string_view name) const;

private:
    struct Axis {
        std::string name;
        float value = 0.0f;
    };
    struct Button {
        std::string name;
        ButtonState state;
        bool heldThisFrame = false;
    };
    Axis* FindAxis(std::string_view name);
    Button* FindButton(std::string_view name);
    const Axis* FindAxis(std::string_view name) const;
    const Button* FindButton(std::string_view name) const;

    // A handful of names each, walked every frame: flat lists in the order the names first came. A deque
    // for the buttons, since GetButton hands out references that a later name must not move.
    std::string m_owner;
    std::vector<Axis> m_axes;
    std::deque<Button> m_buttons;
    mutable std::set<std::string, std::less<>> m_reportedNames;
};

} // namespace engine
