#pragma once

#include "platform/core/frame.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

#include <functional>
#include <vector>

namespace engine {

class GameObject;
class Transform;

enum class Ease {
    Linear,
    ExpoOut, ///< 1 - 2^(-10 t), the standard exponential ease-out
};

/// Value of an ease curve at the elapsed fraction t in [0, 1]. ExpoOut reaches exactly 1 at t = 1.
float Evaluate(Ease ease, float t);

/// Value tweens, advanced with the frame's scaled time in the animation phase. Each tween belongs to a scene
/// object, runs in that object's world and ends when the object is destroyed or its tweens are stopped.
class Tweens : public System {
public:
    /// Moves the transform's world position from where it is to `target` over `duration` seconds.
    static void MoveTo(Transform& transform, Vec3 target, float duration, Ease ease = Ease::ExpoOut);

    /// Calls `apply` with a value going from `from` to `to` and back every `period` seconds, until stopped.
    /// Used for blinking colour alpha.
    static void PingPong(GameObject& owner, float from, float to, float period, std::function<void(float)> apply);

    /// Stops every tween of the object (the values stay where they are).
    static void StopAll(GameObject& owner);

    /// Tweens running for the object.
    static int CountFor(const GameObject& owner);

    void Advance(float dt) override;
    void SceneUnloaded() override { m_tweens.clear(); }

private:
    struct Tween {
        ObjectId owner;
        float elapsed = 0.0f;
        float duration = 0.0f;
        Ease ease = Ease::Linear;
        bool pingPong = false;
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        float valueFrom = 0.0f;
        float valueTo = 0.0f;
        std::function<void(float)> apply; ///< value tweens; position tweens move the owner
        bool done = false;
    };
    static Tweens& Of(const GameObject& owner);

    std::vector<Tween> m_tweens;
};

} // namespace engine
