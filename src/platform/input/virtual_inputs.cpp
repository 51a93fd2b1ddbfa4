/*
 * Collects axis and button values from several sources and settles them into one value per name. A
 * frame runs BeginFrame, then the offers, then Latch; buttons read through GetButton change only
 * at Latch, while GetAxis sees each offer at once. Names are added the first time they are offered
 * and stay for good.
 */
#include "platform/input/virtual_inputs.h"

#include "platform/core/log.h"
#include "platform/core/same_name.h"

#include <cmath>
#include <utility>

namespace engine {

VirtualInputs::VirtualInputs(std::string owner) : m_owner(std::move(owner)) {
    for (std::string_view name : kAxes) {
        m_axes.push_back(Axis{std::string(name), 0.0f});
    }
    for (std::string_view name : kButtons) {
        m_buttons.push_back(Button{std::string(name), ButtonState{}, false});
    }
}

const VirtualInputs::Axis* VirtualInputs::FindAxis(std::string_view name) const {
    for (const Axis& a : m_axes) {
        if (SameName(a.name, name)) {
            return &a;
        }
    }
    return nullptr;
}

const VirtualInputs::Button* VirtualInputs::FindButton(std::string_view name) const {
    for (const Button& b : m_buttons) {
        if (SameName(b.name, name)) {
            return &b;
        }
    }
    return nullptr;
}

VirtualInputs::Axis* VirtualInputs::FindAxis(std::string_view name) {
    // as_const picks the const overload, which keeps the search in one place; casting the const
    // away is fine because this object is not const here.
    return const_cast<Axis*>(std::as_const(*this).FindAxis(name));
}

VirtualInputs::Button* VirtualInputs::FindButton(std::string_view name) {
    return const_cast<Button*>(std::as_const(*this).FindButton(name));
}

void VirtualInputs::BeginFrame() {
    for (Axis& a : m_axes) {
        a.value = 0.0f;
    }
    for (Button& b : m_buttons) {
        b.heldThisFrame = false;
    }
}

void VirtualInputs::OfferAxis(std::string_view name, float value) {
    Axis* a = FindAxis(name);
    if (!a) {
        a = &m_axes.emplace_back(Axis{std::string(name), 0.0f});
    }
    // Magnitudes are compared but the signed value is stored: offers of 0.5, -0.8 and 0.8 leave
    // -0.8.
    if (std::abs(value) > std::abs(a->value)) {
        a->value = value;
    }
}

void VirtualInputs::OfferButton(std::string_view name, bool held) {
    Button* b = FindButton(name);
    if (!b) {
        b = &m_buttons.emplace_back(Button{std::string(name), ButtonState{}, false});
    }
    b->heldThisFrame = b->heldThisFrame || held;
}

void VirtualInputs::Offer(const InputDevice& device) {
    // Most devices hold nothing most frames (a desktop's touchscreen, a pad at rest): asking each for
    // every name would offer only zeros.
    if (device.HoldsNothing()) {
        return;
    }
    // Asks only for names already in the list, so a name that another source adds later in the
    // frame is not read from this device.
    for (Axis& a : m_axes) {
        if (const float v = device.Axis(a.name); std::abs(v) > std::abs(a.value)) {
            a.value = v;
        }
    }
    for (Button& b : m_buttons) {
        b.heldThisFrame = b.heldThisFrame || device.Button(b.name);
    }
}

void VirtualInputs::Latch() {
    // Covers buttons nobody offered this frame too, which is how they become released.
    for (Button& b : m_buttons) {
        b.state.Latch(b.heldThisFrame);
    }
}

float VirtualInputs::GetAxis(std::string_view name) const {
    const Axis* a = FindAxis(name);
    if (!a) {
        // Axes and buttons share this set, so a name missing from both is logged once, by
        // whichever getter meets it first.
        if (m_reportedNames.emplace(name).second) {
            Log::Line(m_owner + ": no axis named \"" + std::string(name) + "\"; it reads as 0");
        }
        return 0.0f;
    }
    return a->value;
}

const ButtonState& VirtualInputs::GetButton(std::string_view name) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const ButtonState kReleased;
    const Button* b = FindButton(name);
    if (!b) {
        if (m_reportedNames.emplace(name).second) {
            Log::Line(m_owner + ": no button named \"" + std::string(name) + "\"; it reads as released");
        }
        return kReleased;
    }
    return b->state;
}

} // namespace engine
