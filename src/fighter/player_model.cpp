/*
 * Routes four named animation messages to methods. Grunt, Pick and Reload are passed to the
 * character if there is one, while Attack does its work here and only in the menu, with a camera
 * shake and a grunt. The sound methods share the source found in Awake and stay silent when it or
 * the clip is null.
 */
#include "fighter/player_model.h"

#include "effects/camera_effect.h"
#include "fighter/character_animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"

namespace fighter {

void PlayerModel::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    if (shieldRoot) {
        shieldRoot->SetActive(false);
    }
    if (swordRoot) {
        swordRoot->SetActive(false);
    }
}

void PlayerModel::Start() {
    if (isMenu) {
        effect = effects::CameraEffect::Instance;
    }
}

bool PlayerModel::OnMessage(std::string_view name, const std::any&) {
    if (name == "Grunt") {
        Grunt();
    } else if (name == "Pick") {
        Pick();
    } else if (name == "Reload") {
        Reload();
    } else if (name == "Attack") {
        Attack();
    } else {
        // False tells the caller that the name was not handled. A known name gives true even when
        // there is no character and nothing happened.
        return false;
    }
    return true;
}

void PlayerModel::Grunt() {
    if (character) {
        character->Grunt();
    }
}

void PlayerModel::Pick() {
    if (character) {
        character->Pick();
    }
}

void PlayerModel::Reload() {
    if (character) {
        character->Reload();
    }
}

void PlayerModel::Attack() {
    if (!isMenu) {
        return;
    }
    if (effect) {
        effect->Shake();
    }
    GruntSound();
}

void PlayerModel::GruntSound() {
    if (audioSource && gruntClip) {
        audioSource->PlayOneShot(gruntClip, 1.0f);
    }
}

void PlayerModel::BloodSound() {
    if (audioSource && bloodClip) {
        audioSource->PlayOneShot(bloodClip, 1.0f);
    }
}

void PlayerModel::DeathSound() {
    if (audioSource && !deathClips.empty()) {
        // With no clips there is no valid index to draw, so the emptiness test comes first. A
        // drawn entry may itself be null, and then nothing plays.
        const engine::AudioClip* clip = deathClips[size_t(engine::Random::Range(0, int(deathClips.size())))];
        if (clip) {
            audioSource->PlayOneShot(clip, 1.0f);
        }
    }
}

} // namespace fighter
