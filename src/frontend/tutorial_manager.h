#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

#include <cstdint>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Text;
class Transform;
} // namespace engine

namespace bots {
class TutorialAI;
}

namespace frontend {

/// The scripted tutorial in a popup over the menu: two demo fighters act out a throw, a pickup and a roll
/// while numbered pages explain the controls and the matching button lights up. The first complete run marks
/// the tutorial done and starts an Arena; later runs loop until the popup is closed.
class TutorialManager : public engine::Component {
public:
    engine::Camera* cam = nullptr; ///< the tutorial's own camera, on only while it runs
    bots::TutorialAI* player = nullptr;
    bots::TutorialAI* enemy = nullptr;
    engine::Transform* p1 = nullptr; ///< player start
    engine::Transform* p2 = nullptr; ///< enemy start
    engine::Transform* p3 = nullptr; ///< enemy walk target
    engine::Transform* p4 = nullptr; ///< enemy rage start
    engine::Transform* p5 = nullptr; ///< player walk target of the second step
    float step1StartDelay = 0.5f;
    float step1AttackDelay = 1.0f;
    float step1PickDelay = 1.8f;
    float step2StartDelay = 4.0f;
    float step2MoveDelay = 0.5f;
    float step3RollDelay = 0.8f;
    int32_t index = 0;                       ///< page shown, from 0
    std::vector<engine::GameObject*> images; ///< the pages, at least three
    engine::Text* page = nullptr;            ///< "1/3"
    engine::GameObject* rollButton = nullptr;
    engine::GameObject* attackButton = nullptr;
    engine::GameObject* closeButton = nullptr;

    /// Starts the demonstration from its first step, whatever ran before.
    void Reset();
    void ShowPage();
    /// Stops the demonstration: pooled objects back, camera off, demo fighters hidden.
    void Close();

protected:
    void Awake() override;

private:
    engine::Routine Step1();
    engine::Routine Step2();
    engine::Routine Step3();
    void StopSteps();
    void DespawnAll();
    /// Puts a demo fighter back at a script point, turned as the point is.
    static void Place(bots::TutorialAI& who, const engine::Transform& point);
};

} // namespace frontend
