#include "platform/ui/canvas.h"

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

} // namespace

void Canvas::Awake() {
    Registry().push_back(this);
}

void Canvas::OnDestroy() {
    std::erase(Registry(), this);
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> live;
    for (Canvas* c : Registry()) {
        if (c->isActiveAndEnabled()) {
            live.push_back(c);
        }
    }
    std::stable_sort(live.begin(), live.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return live;
}

float Canvas::unitsPerPixel() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler) {
        return 1.0f;
    }
    return 1.0f / scaler->ScaleFactor(Vec2(float(Screen::width()), float(Screen::height())));
}

UiRect Canvas::rect() const {
    const float k = unitsPerPixel();
    return UiRect{Vec2(0.0f), Vec2(float(Screen::width()) * k, float(Screen::height()) * k)};
}

} // namespace engine
