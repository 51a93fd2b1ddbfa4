#pragma once

#include "platform/core/component.h"

#include <vector>

namespace engine {
class Animator;
struct AudioClip;
class AudioSource;
class GameObject;
class MeshRenderer;
} // namespace engine

namespace effects {
class CameraEffect;
}

namespace fighter {

class CharacterAnimator;

/// The hero model's root component. The animator sits on this object, so the clips' animation events
/// arrive here and are handed on to the fighter; the fighter in turn drives the model's weapon objects,
/// hit markers, materials and sounds. In the menu the model has no fighter.
class PlayerModel : public engine::Component {
public:
    bool isMenu = false;
    bool female = false;
    engine::Animator* animator = nullptr;
    CharacterAnimator* character = nullptr;
    effects::CameraEffect* effect = nullptr;
    engine::GameObject* shieldRoot = nullptr;
    engine::GameObject* swordRoot = nullptr;
    engine::GameObject* attackPoint = nullptr; ///< the weapon in the hand
    engine::GameObject* attackRoot = nullptr;  ///< the armed weapon root
    engine::GameObject* reloadRoot = nullptr;  ///< the spare weapon on the back
    engine::GameObject* hitHeadFront = nullptr;
    engine::GameObject* hitHeadBack = nullptr;
    engine::GameObject* hitBodyFront = nullptr;
    engine::GameObject* hitBodyBack = nullptr;
    engine::MeshRenderer* render = nullptr; ///< the body renderer whose materials the rage look changes
    engine::AudioSource* audioSource = nullptr;
    const engine::AudioClip* gruntClip = nullptr;
    const engine::AudioClip* bloodClip = nullptr;
    std::vector<const engine::AudioClip*> deathClips;

    void Grunt();
    void Pick();
    void Reload();
    void Attack();
    void GruntSound();
    void BloodSound();
    void DeathSound();

    bool OnMessage(std::string_view name, const std::any& argument) override;

protected:
    void Awake() override;
    void Start() override;
};

} // namespace fighter
