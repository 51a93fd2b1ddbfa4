/*
 * Scrolls a content by writing its anchored y. Each LateUpdate lets a dragging pointer and then
 * the UI focus change the raw offset, and only then clamps it through ScrollTo, so both may
 * overshoot within the frame. Between frames the drag remembers its pointer's id and last
 * position.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_navigation.h"

#include <algorithm>
#include <optional>

namespace engine {

float ScrollRect::maxOffset() const {
    const auto* window = GetComponent<RectTransform>();
    if (!content || !window) {
        return 0.0f;
    }
    // A content 500 high in a window 300 high gives 200; a shorter content gives 0, not a negative
    // range.
    return std::max(0.0f, content->WorldRect().size.y - window->WorldRect().size.y);
}

void ScrollRect::ScrollTo(float value) {
    m_offset = std::clamp(value, 0.0f, maxOffset());
    if (content) {
        content->anchoredPosition.y = m_offset;
    }
}

void ScrollRect::LateUpdate() {
    FollowPointer();
    FollowFocus();
    ScrollTo(m_offset);
}

// One finger (or the held mouse) at a time scrolls: the one that went down inside the window.
void ScrollRect::FollowPointer() {
    const auto* window = GetComponent<RectTransform>();
    const auto* canvas = GetComponentInParent<Canvas>();
    if (!window || !canvas) {
        return;
    }
    const InputSystem& input = InputSystem::Of(world());
    std::vector<Pointer> pointers = input.touchscreen().touches();
    if (const std::optional<Pointer> mouse = input.mouse().pointer()) {
        pointers.push_back(*mouse);
    }
    const float units = canvas->unitsPerPixel();
    for (const Pointer& p : pointers) {
        // Pointers come in pixels, rects in canvas units.
        const Vec2 at = p.position * units;
        if (!m_dragging && p.phase == PointerPhase::Began && window->WorldRect().Contains(at)) {
            m_dragging = true;
            m_pointer = p.id;
            m_last = at;
        } else if (m_dragging && p.id == m_pointer) {
            // Canvas y points up: a finger moving up pulls the content up, showing what lies below.
            m_offset += at.y - m_last.y;
            m_last = at;
            // The last move has been added by now, so a pointer that is no longer active still
            // counts up to where it stopped.
            if (!p.active()) {
                m_dragging = false;
            }
        }
    }
    // A pointer that vanishes from the list without an inactive phase would otherwise hold the
    // drag and keep new ones from starting.
    if (m_dragging &&
        std::none_of(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.id == m_pointer; })) {
        m_dragging = false;
    }
}

void ScrollRect::FollowFocus() {
    const auto* window = GetComponent<RectTransform>();
    const GameObject* focus = UiNavigation::Of(world()).focused();
    if (!window || !content || !focus || !focus->transform().IsChildOf(content->transform())) {
        return;
    }
    const auto* rect = focus->GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    const UiRect view = window->WorldRect();
    const UiRect shown = rect->WorldRect();
    // A control whose top stands 30 above the window's takes 30 off the offset, which moves the
    // content down; one cut off below adds to it instead.
    if (shown.max().y > view.max().y) {
        m_offset -= shown.max().y - view.max().y;
    } else if (shown.min.y < view.min.y) {
        m_offset += view.min.y - shown.min.y;
    }
}

} // namespace engine
