#pragma once

#include "platform/core/component.h"

#include <string>

namespace engine {
class FollowCamera;
class GameObject;
class Image;
class TopDownCamera;
} // namespace engine

namespace effects {

/// The on-screen camera switch of a match: top-down or follow view, remembered on the device, with a hint
/// until the player has tried it once.
class CameraButton : public engine::Component {
public:
    static inline CameraButton* Instance = nullptr;

    engine::TopDownCamera* top = nullptr;
    engine::FollowCamera* follow = nullptr;
    engine::GameObject* topText = nullptr;
    engine::GameObject* followText = nullptr;
    std::string topSprite = "camera_top";
    std::string followSprite = "camera_follow";
    engine::GameObject* hint = nullptr;
    engine::Image* m_image = nullptr;
    bool isTop = true;

    void SwapCamera();
    void Top();
    void Follow();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

private:
    /// The top-down view when `topView`, else the follow view, with its label and icon.
    void ShowView(bool topView);
};

} // namespace effects
