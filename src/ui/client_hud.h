#pragma once

#include "fighter/fighter_screen.h"
#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

#include <string>

namespace engine {
class Text;
}

namespace ui {

/// The floating name and level label that follows a fighter on screen. It lives with the match screen; when
/// its fighter is gone it stays hidden.
class ClientHud : public engine::Component, public fighter::FighterLabel {
public:
    engine::Text* levelLabel = nullptr;
    engine::Text* nameLabel = nullptr;
    float offset = 0.0f;                   ///< canvas units added above the projected point
    engine::Ref<engine::Transform> target; ///< the fighter followed
    float targetHeight = 1.0f;             ///< world units above the target's origin
    engine::Ref<engine::Camera> cam;       ///< the scene's main camera, taken on creation
    engine::Transform* xform = nullptr;    ///< its own transform

    /// Follows t at `height` above it under the HUD's label root; isPlayer is not used.
    void Init(engine::Transform& t, bool isPlayer, float height, const std::string& name, int level);
    /// Level line from the term "HUD_Level".
    void UpdateLevel(int level) override;
    /// Both lines red while the fighter rages, white otherwise.
    void SetRed(bool on) override;
    /// Hides both lines.
    void Reset();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Show(bool on);
};

} // namespace ui
