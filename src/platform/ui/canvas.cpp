#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"

namespace engine {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

} // namespace

void Canvas::Awake() { Registry().push_back(this); }

void Canvas::OnDestroy() { std::erase(Registry(), this); }

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> live;
    for (Canvas* c : Registry()) {
        if (c->isActiveAndEnabled()) {
            live.push_back(c);
        }
    }
    std::stable_sort(live.begin(), live.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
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

float CanvasScaler::ScaleFactor(Vec2 screen) const {
    // Blend the width and height ratios in log space, so a match of 0.5 treats both axes alike.
    const float w = std::log2(std::max(screen.x, 1.0f) / std::max(referenceResolution.x, 1.0f));
    const float h = std::log2(std::max(screen.y, 1.0f) / std::max(referenceResolution.y, 1.0f));
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::pow(2.0f, w + (h - w) * m);
}

} // namespace engine
