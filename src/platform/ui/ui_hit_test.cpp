#include "platform/ui/ui_hit_test.h"

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace engine {
namespace {

void Walk(const GameObject& go, Vec2 point, Button*& hit) {
    if (!go.activeInHierarchy()) {
        return;
    }
    auto* button = go.GetComponent<Button>();
    const auto* rect = go.GetComponent<RectTransform>();
    if (button && rect && button->interactable && button->isActiveAndEnabled() && rect->WorldRect().Contains(point)) {
        hit = button;
    }
    for (const Transform* child : go.transform().children()) {
        Walk(child->gameObject(), point, hit);
    }
}

} // namespace

Button* HitTestButton(Vec2 screenPixels) {
    Button* hit = nullptr;
    for (Canvas* canvas : Canvas::All()) {
        Walk(canvas->gameObject(), screenPixels * canvas->unitsPerPixel(), hit);
    }
    return hit;
}

} // namespace engine
