#pragma once

#include <cstdint>

namespace engine {
class Component;
}

namespace fighter {

/// The match screen as the local player's fighter drives it: its meters and the controls in use. The match
/// interface provides it in its world; with none the fighter shows nothing.
class FighterScreen {
public:
    virtual ~FighterScreen() = default;

    /// Ammunition slots on screen, which is the top fighter level.
    virtual int32_t LevelSlots() const = 0;
    virtual void InitLevel(int level, int energy) = 0;
    virtual void UpdateLevel(int level, int energy) = 0;
    virtual void InitBullet(int level, int bullet) = 0;
    virtual void AddBullet(int bullet) = 0;
    virtual void RemoveBullet(int bullet) = 0;
    virtual void UpdateRage(float value, bool isRage) = 0;
    /// Shows the full rage bar in place of the filling one, or back.
    virtual void SetRageFull(bool on) = 0;
    /// Roll readiness: 0 right after a roll, 1 and above when ready.
    virtual void UpdateRoll(float value) = 0;
    /// A gamepad is in use instead of the on-screen controls.
    virtual bool UsingGamepad() const = 0;
};

/// The match screen of the component's world, or nullptr.
FighterScreen* ScreenOf(const engine::Component& component);

/// The floating label over one fighter.
class FighterLabel {
public:
    virtual ~FighterLabel() = default;
    virtual void UpdateLevel(int level) = 0;
    /// Red while the fighter rages.
    virtual void SetRed(bool on) = 0;
};

} // namespace fighter
