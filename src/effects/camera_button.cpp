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
        hint->SetActive(engine::SecureStore::GetInt("play", 0) >= 4 && engine::Preferences::GetInt("camera_button", 0) == 0);
    }
}

void CameraButton::Top() {
    isTop = true;
    if (top) {
        top->SetEnabled(true);
    }
    if (follow) {
        follow->SetEnabled(false);
    }
    if (topText) {
        topText->SetActive(true);
    }
    if (followText) {
        followText->SetActive(false);
    }
    if (m_image) {
        m_image->sprite = topSprite;
    }
}

void CameraButton::Follow() {
    isTop = false;
    if (top) {
        top->SetEnabled(false);
    }
    if (follow) {
        follow->SetEnabled(true);
    }
    if (topText) {
        topText->SetActive(false);
    }
    if (followText) {
        followText->SetActive(true);
    }
    if (m_image) {
        m_image->sprite = followSprite;
    }
}

void CameraButton::SwapCamera() {
    engine::Preferences::SetInt("camera_button", 1);
    if (hint) {
        hint->SetActive(false);
    }
    if (isTop) {
        Follow();
        engine::Preferences::SetInt("camera", 1);
    } else {
        Top();
        engine::Preferences::SetInt("camera", 0);
    }
}

} // namespace effects
