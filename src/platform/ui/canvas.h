#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

#include <vector>

namespace engine {

class Button;

/// Root of a screen-space UI tree, drawn over the scene in `sortOrder` (higher on top).
class Canvas : public Component {
public:
    int sortOrder = 0;
    /// Arrow keys and the d-pad move a focus between its controls when no popup is open. Off for screens
    /// where those keys steer the game (the match screen).
    bool navigable = true;
    /// Pressed by Escape or the gamepad's B when no popup is open ("go back"); none: those keys do nothing.
    /// Not owned.
    Button* backButton = nullptr;

    /// The world's live canvases in draw order (sort order, then creation). Valid until a canvas is added or
    /// removed.
    static std::vector<Canvas*> All(World& world);
    /// The current world's live canvases, as above.
    static std::vector<Canvas*> All();
    /// The canvas rect in canvas units (from its scaler and its world's screen size).
    UiRect rect() const;
    /// Canvas units per screen pixel (1 without a scaler).
    float unitsPerPixel() const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
