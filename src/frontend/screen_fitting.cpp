#include "frontend/screen_fitting.h"

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "ui/match_rewards.h"

namespace frontend {

// Read before any start of the scene fits the canvas, so wide screens get the scene's own resolution back.
void SetScreenSize::Awake() {
    if (auto* scaler = GetComponent<engine::CanvasScaler>()) {
        m_sceneResolution = scaler->referenceResolution;
    }
}

void SetScreenSize::Start() {
    Fit();
}

void SetScreenSize::LateUpdate() {
    if (engine::Screen::aspect() != m_fittedAspect) {
        Fit();
    }
}

void SetScreenSize::Fit() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) {
        return;
    }
    m_fittedAspect = engine::Screen::aspect();
    scaler->referenceResolution = ui::FitReferenceResolution(m_fittedAspect, m_sceneResolution);
}

void SetiPhoneXOffset::Awake() {
    if (!Moves(engine::Screen::aspect())) {
        return;
    }
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition += offset;
    }
}

} // namespace frontend
