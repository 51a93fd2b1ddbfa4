/*
 * Switches a match between two cameras and keeps the labels and icon in step. Start reads the
 * saved choice, and each change of view goes through ShowView, which sets `isTop` for the next
 * swap. Top and Follow don't save the view; SwapCamera writes the preference that a later Start
 * reads.
 */
#include "effects/camera_button.h"

#include "platform/camera/follow_camera.h"
#include "platform/camera/top_down_camera.h"
#include "platform/core/game_object.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"
#include "platform/ui/image.h"

namespace effects {

// The instance goes with its scene, so no caller ever reaches a destroyed one.
void CameraButton::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void CameraButton::Awake() {
    Instance = this;
    m_image = GetComponent<engine::Image>();
}

void CameraButton::Start() {
    if (engine::Preferences::GetInt("camera", 0) != 0) {
        Follow();
    } else {
        Top();
    }
    if (hint) {
        // Both conditions must hold: a stored "play" of 3 hides the hint, and so does a single
        // earlier swap.
        hint->SetActive(engine::SecureStore::GetInt("play", 0) >= 4 &&
                        engine::Preferences::GetInt("camera_button", 0) == 0);
    }
}

void CameraButton::Top() {
    ShowView(true);
}

void CameraButton::Follow() {
    ShowView(false);
}

void CameraButton::ShowView(bool topView) {
    isTop = topView;
    if (top) {
        top->SetEnabled(topView);
    }
    if (follow) {
        follow->SetEnabled(!topView);
    }
    if (topText) {
        topText->SetActive(topView);
    }
    if (followText) {
        followText->SetActive(!topView);
    }
    if (m_image) {
        m_image->sprite = topView ? topSprite : followSprite;
    }
}

void CameraButton::SwapCamera() {
    engine::Preferences::SetInt("camera_button", 1);
    if (hint) {
        hint->SetActive(false);
    }
    const bool topView = !isTop;
    ShowView(topView);
    // 0 means the top view, matching the default Start falls back on when nothing is stored.
    engine::Preferences::SetInt("camera", topView ? 0 : 1);
}

} // namespace effects
