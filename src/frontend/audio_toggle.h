#pragma once

#include "platform/core/component.h"

namespace engine {
class GameObject;
}

namespace frontend {

/// The settings' music or sound switch: a button showing its on or its off face. Pressing it flips the
/// setting through the scene's `AudioController`.
class AudioToggle : public engine::Component {
public:
    enum class Kind { Music, Sound };
    Kind kind = Kind::Music;
    engine::GameObject* on = nullptr;  ///< shown while the setting is on
    engine::GameObject* off = nullptr; ///< shown while it is off

    void Press();

protected:
    void Start() override;

private:
    bool IsOn() const;
    void Show(bool isOn);
};

} // namespace frontend
