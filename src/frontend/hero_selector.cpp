/*
 * Holds the index of the centred hero and slides the row to it. Update turns pushes and finished
 * drags into Select calls, then eases the row towards the chosen item, while Initialise lays the
 * items out and jumps there without easing.
 */
#include "frontend/hero_selector.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_codes.h"
#include "platform/ui/ui_navigation.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

constexpr float kPushed = 0.5f;

} // namespace

engine::GameObject* HeroSelector::selected() const {
    return m_index >= 0 && size_t(m_index) < items.size() ? items[size_t(m_index)].Get() : nullptr;
}

void HeroSelector::Select(int i) {
    if (items.empty()) {
        return;
    }
    const int clamped = std::clamp(i, 0, int(items.size()) - 1);
    // A push at either end of the row clamps to the same hero and does not call `onCenter` again.
    // If that hero's object is null, the call goes through.
    if (clamped == m_index && selected()) {
        return;
    }
    m_index = clamped;
    if (onCenter) {
        onCenter();
    }
}

void HeroSelector::Initialise(int start) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (engine::GameObject* item = items[i].Get()) {
            item->transform().SetLocalPosition(engine::Vec3(float(i) * spacing, 0.0f, 0.0f));
        }
    }
    // No clamped index equals -1, so Select reports the starting hero even when it was already
    // centred.
    m_index = -1;
    Select(start);
    engine::Vec3 p = transform().localPosition();
    p.x = -float(m_index) * spacing;
    transform().SetLocalPosition(p);
}

void HeroSelector::Update() {
    using engine::Input;
    // One step per push of the arrows, the d-pad or the stick; holding does not scroll on.
    const bool keys = !screen || engine::UiNavigation::Of(gameObject().world()).TopPopup() == screen;
    const float h = keys ? Input::GetAxis("Horizontal") : 0.0f;
    const int direction = h > kPushed ? 1 : h < -kPushed ? -1 : 0;
    if (direction != 0 && direction != m_held) {
        Select(m_index + direction);
    }
    // Letting go sets this to 0 and arms the next step; swinging straight from right to left steps
    // too, as the direction differs.
    m_held = direction;
    if (Input::GetMouseButtonDown(engine::MouseButton::Left)) {
        // Read only at the press, so a drag that began while enabled still counts if `dragEnabled`
        // goes off before the release.
        m_dragging = dragEnabled;
        m_dragFrom = Input::mousePosition().x;
    } else if (m_dragging && !Input::GetMouseButton(engine::MouseButton::Left)) {
        m_dragging = false;
        // Dragging the row to the left brings the next hero in from the right.
        const float dx = Input::mousePosition().x - m_dragFrom;
        if (std::fabs(dx) >= dragStep) {
            // Long drags skip heroes, with the fraction dropped: 300 pixels at a `dragStep` of 120
            // move two.
            Select(m_index + (dx < 0.0f ? 1 : -1) * std::max(1, int(std::fabs(dx) / dragStep)));
        }
    }
    const float goal = -float(std::max(m_index, 0)) * spacing;
    engine::Vec3 p = transform().localPosition();
    // Covers a share of the remaining way: at speed 10 and 60 frames a second, about a sixth. The
    // cap of 1 keeps a frame longer than 0.1 seconds from overshooting.
    p.x += (goal - p.x) * std::min(1.0f, slideSpeed * gameObject().world().deltaTime());
    transform().SetLocalPosition(p);
}

} // namespace frontend
