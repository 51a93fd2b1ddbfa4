#include "platform/input/touch_kit.h"

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input_system.h"
#include "platform/input/touch_control.h"

#include <algorithm>
#include <cmath>

namespace engine {

TouchKit::TouchKit() {
    for (std::string_view name : InputSystem::kAxes) {
        m_axes.emplace(name, 0.0f);
    }
    for (std::string_view name : InputSystem::kButtons) {
        m_buttons.emplace(name, ButtonState{});
        m_heldThisFrame.emplace(name, false);
    }
}

void TouchKit::SetReferenceHeight(float units) {
    if (!(units > 0.0f) || !std::isfinite(units)) {
        Log::Line("TouchKit: reference height " + std::to_string(units) + " is not positive; keeping " +
                  std::to_string(m_referenceHeight));
        return;
    }
    m_referenceHeight = units;
}

Vec2 TouchKit::canvasSize() const {
    return {m_referenceHeight * Screen::aspect(), m_referenceHeight};
}

Vec2 TouchKit::ToCanvas(Vec2 pixels) const {
    return pixels * (m_referenceHeight / float(Screen::height()));
}

float TouchKit::GetAxis(std::string_view name) const {
    auto it = m_axes.find(name);
    if (it == m_axes.end()) {
        if (m_reportedNames.emplace(name).second) {
            Log::Line("TouchControls: no axis named \"" + std::string(name) + "\"; it reads as 0");
        }
        return 0.0f;
    }
    return it->second;
}

const ButtonState& TouchKit::GetButton(std::string_view name) const {
    static const ButtonState kReleased;
    auto it = m_buttons.find(name);
    if (it == m_buttons.end()) {
        if (m_reportedNames.emplace(name).second) {
            Log::Line("TouchControls: no button named \"" + std::string(name) + "\"; it reads as released");
        }
        return kReleased;
    }
    return it->second;
}

void TouchKit::Register(TouchControl& control) {
    if (std::find(m_controls.begin(), m_controls.end(), &control) == m_controls.end()) {
        m_controls.push_back(&control);
    }
}

void TouchKit::Unregister(TouchControl& control) {
    if (control.m_pointerId) {
        control.m_pointerId.reset();
        control.OnRelease();
    }
    std::erase(m_controls, &control);
}

TouchControl* TouchKit::HitTest(Vec2 canvasPoint) const {
    const Vec2 size = canvasSize();
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        if (!(*it)->m_pointerId && (*it)->rect.Contains(canvasPoint, size)) {
            return *it;
        }
    }
    return nullptr;
}

TouchControl* TouchKit::Holder(int pointerId) const {
    for (TouchControl* c : m_controls) {
        if (c->m_pointerId == pointerId) {
            return c;
        }
    }
    return nullptr;
}

void TouchKit::OfferAxis(const std::string& name, float value) {
    float& current = m_axes[name];
    if (std::abs(value) > std::abs(current)) {
        current = value;
    }
}

void TouchKit::OfferButton(const std::string& name, bool held) {
    bool& current = m_heldThisFrame[name];
    current = current || held;
}

void TouchKit::Route(const std::vector<Pointer>& pointers, const std::vector<const InputDevice*>& feeders) {
    const Vec2 size = canvasSize();
    for (const Pointer& p : pointers) {
        const Vec2 point = ToCanvas(p.position);
        if (p.phase == PointerPhase::Began) {
            if (TouchControl* c = HitTest(point)) {
                c->m_pointerId = p.id;
                c->OnPress(point, size);
            }
            continue;
        }
        TouchControl* holder = Holder(p.id);
        if (!holder) {
            continue;
        }
        if (p.active()) {
            holder->OnDrag(point, size);
        } else {
            holder->m_pointerId.reset();
            holder->OnRelease();
        }
    }

    for (auto& [name, value] : m_axes) {
        value = 0.0f;
    }
    for (auto& [name, held] : m_heldThisFrame) {
        held = false;
    }
    for (const TouchControl* c : m_controls) {
        c->Contribute(*this);
    }
    for (const InputDevice* d : feeders) {
        for (auto& [name, value] : m_axes) {
            OfferAxis(name, d->Axis(name));
        }
        for (auto& [name, state] : m_buttons) {
            OfferButton(name, d->Button(name));
        }
    }
    for (auto& [name, held] : m_heldThisFrame) {
        m_buttons[name].Latch(held);
    }
}

} // namespace engine
