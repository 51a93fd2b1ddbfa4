#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class RectTransform;

/// A window over a taller content: the content's objects are drawn and pressed only inside this object's
/// rect; a finger or the held mouse dragged up or down over it scrolls the content; and a keyboard or gamepad
/// focus that moves onto a control of the content scrolls that control into view. The content is a child
/// anchored to this rect's top whose height its owner sets; the scroll is kept inside it every frame, so a
/// content that shrinks never leaves the window empty.
class ScrollRect : public Component {
public:
    /// The scrolled child; not owned.
    RectTransform* content = nullptr;

    /// How far the content is scrolled, canvas units: 0 shows its top, `maxOffset()` its bottom.
    float offset() const { return m_offset; }
    /// Scrolls to `value`, kept within 0 and `maxOffset()`.
    void ScrollTo(float value);
    /// Content height beyond the window's, canvas units (0 when it fits).
    float maxOffset() const;

protected:
    void LateUpdate() override;

private:
    void FollowPointer();
    void FollowFocus();

    float m_offset = 0.0f;
    int m_pointer = 0;
    bool m_dragging = false;
    Vec2 m_last{0.0f};
};

} // namespace engine
