/*
 * Finds the UI object under a screen point by walking each canvas's tree and keeping the last
 * match. One template does the walk, and the accept test handed to it decides what counts: live
 * buttons alone, or any control. Both tests demand a RectTransform, which the walk then reads
 * without checking, so a new test has to do the same.
 */
#include "platform/ui/ui_hit_test.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"

namespace engine {
namespace {

// Overwrites `hit` at each match, so a child beats its parent and a later sibling an earlier one.
// Children are tried even when the point lies outside their parent's rect; only an enabled
// ScrollRect cuts its subtree off.
template <class Accept> void Walk(GameObject& go, Vec2 point, const Accept& accept, GameObject*& hit) {
    if (!go.activeInHierarchy()) {
        return;
    }
    if (accept(go) && go.GetComponent<RectTransform>()->WorldRect().Contains(point)) {
        hit = &go;
    }
    // Rows of a scrolled list outside its window are hidden, so a press there cannot reach them.
    if (const auto* scroll = go.GetComponent<ScrollRect>(); scroll && scroll->isActiveAndEnabled()) {
        if (const auto* window = go.GetComponent<RectTransform>(); window && !window->WorldRect().Contains(point)) {
            return;
        }
    }
    for (Transform* child : go.transform().children()) {
        Walk(child->gameObject(), point, accept, hit);
    }
}

template <class Accept> GameObject* HitTest(World& world, Vec2 screenPixels, const Accept& accept) {
    GameObject* hit = nullptr;
    for (Canvas* canvas : Canvas::All(world)) {
        // Canvases may differ in scale, so the point is converted for each one.
        Walk(canvas->gameObject(), screenPixels * canvas->unitsPerPixel(), accept, hit);
    }
    return hit;
}

bool IsLiveButton(const GameObject& go) {
    const auto* button = go.GetComponent<Button>();
    return button && go.GetComponent<RectTransform>() && button->interactable && button->isActiveAndEnabled();
}

} // namespace

bool IsUiControl(const GameObject& go) {
    if (IsLiveButton(go)) {
        return true;
    }
    // A button that is not interactable also gets here, so a toggle or text field on the same
    // object can still make it a control.
    if (!go.GetComponent<RectTransform>()) {
        return false;
    }
    const auto* field = go.GetComponent<InputField>();
    const auto* toggle = go.GetComponent<Toggle>();
    return (field && field->isActiveAndEnabled()) || (toggle && toggle->isActiveAndEnabled());
}

Button* HitTestButton(Vec2 screenPixels) {
    GameObject* hit = HitTest(World::Current(), screenPixels, IsLiveButton);
    return hit ? hit->GetComponent<Button>() : nullptr;
}

GameObject* HitTestControl(World& world, Vec2 screenPixels) {
    return HitTest(world, screenPixels, IsUiControl);
}

} // namespace engine
