/*
 * Tracks canvases in a registry held by their world and derives each canvas's size from the screen
 * and its scaler. Awake adds the canvas and OnDestroy removes it, so the registry keeps no pointer
 * to a destroyed one; All filters and sorts that registry.
 */
#include "platform/ui/canvas.h"

#include "platform/core/registry.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Vec2 ScreenPixels(World& world) {
    const ScreenSize& screen = world.EnsureSystem<ScreenSize>();
    return Vec2(float(screen.width()), float(screen.height()));
}

} // namespace

void Canvas::Awake() {
    world().EnsureSystem<Registry<Canvas>>().Add(*this);
}

void Canvas::OnDestroy() {
    world().EnsureSystem<Registry<Canvas>>().Remove(*this);
}

std::vector<Canvas*> Canvas::All() {
    return All(World::Current());
}

std::vector<Canvas*> Canvas::All(World& world) {
    std::vector<Canvas*> live;
    for (Canvas* c : world.EnsureSystem<Registry<Canvas>>().items()) {
        if (c->isActiveAndEnabled()) {
            live.push_back(c);
        }
    }
    // The sort is stable, so canvases with equal `sortOrder` keep their registry order.
    std::stable_sort(live.begin(), live.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return live;
}

float Canvas::unitsPerPixel() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler) {
        return 1.0f;
    }
    // The scaler gives pixels per unit, hence the inverse: a 3840x2160 screen with a 1920x1080
    // reference has factor 2, so 0.5 units per pixel and a 1920x1080 rect.
    return 1.0f / scaler->ScaleFactor(ScreenPixels(world()));
}

UiRect Canvas::rect() const {
    return UiRect{Vec2(0.0f), ScreenPixels(world()) * unitsPerPixel()};
}

} // namespace engine
