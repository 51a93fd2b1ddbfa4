/*
 * Starts and stops the match's particle effects, each with an optional sound scaled by how near it
 * is to the middle of the view. Play and Follow share one path: get the world's particle system,
 * look the effect up by name in the registry, play the sound, then start the emitter and return
 * its id, which the caller keeps for Stop. LoadFeedbackEffects fills that registry from a folder
 * and has to run first, since an unregistered name returns an empty id with neither sound nor
 * particles.
 */
#include "effects/feedback.h"

#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

#include <algorithm>
#include <filesystem>

namespace effects {
namespace {

using engine::ParticleEffect;
using engine::ParticleEffects;
using engine::ParticleSystem;

void PlaySound(engine::World& world, const ParticleEffect& effect, engine::Vec3 position) {
    if (effect.sound.empty()) {
        return;
    }
    // The effect's own volume times the camera falloff; an effect beyond the silent distance comes
    // out at zero and never reaches the audio device.
    const float volume = effect.soundVolume * Feedback::Audible(world, position);
    if (volume <= 0.0f) {
        return;
    }
    if (const engine::AudioClip* clip = engine::AudioClips::Get(effect.sound)) {
        engine::Audio::For(world).device().Play({clip, volume, effect.name, world.time(), false});
    }
}

const ParticleEffect* Find(std::string_view name) {
    return ParticleEffects::Find(name);
}

} // namespace

const std::vector<std::string>& FeedbackEffectNames() {
    static const std::vector<std::string> names = {
        kHitHeadBack,     kHitBodyBack, kHitHeadFront, kHitBodyFront, kDeath,    kWeaponTrail,  kRageTrail,
        kEnergyCollected, kLevelUp,     kRageStart,    kRageBurn,     kRollDust, kWeaponPickup, kStoneRise};
    return names;
}

// Codes 1 to 3 have their own case; 4 and every other value fall through to the front body effect,
// so the result is never null.
const char* HitEffect(int part) {
    switch (part) {
    case 1:
        return kHitHeadBack;
    case 2:
        return kHitBodyBack;
    case 3:
        return kHitHeadFront;
    default:
        return kHitBodyFront;
    }
}

engine::EmitterId Feedback::Play(engine::World& world, std::string_view effect, engine::Vec3 position,
                                 engine::Quat rotation) {
    ParticleSystem* particles = world.GetSystem<ParticleSystem>();
    // The registry is searched only when the world has a particle system, so a headless world pays
    // for one lookup and is silent as well.
    const ParticleEffect* fx = particles ? Find(effect) : nullptr;
    if (!fx) {
        return {};
    }
    PlaySound(world, *fx, position);
    return particles->Play(*fx, position, rotation);
}

engine::EmitterId Feedback::Follow(std::string_view effect, engine::Transform& target) {
    engine::World& world = target.gameObject().world();
    ParticleSystem* particles = world.GetSystem<ParticleSystem>();
    const ParticleEffect* fx = particles ? Find(effect) : nullptr;
    if (!fx) {
        return {};
    }
    PlaySound(world, *fx, target.position());
    return particles->Follow(*fx, target);
}

void Feedback::Stop(engine::World& world, engine::EmitterId& id) {
    if (!id) {
        return;
    }
    if (ParticleSystem* particles = world.GetSystem<ParticleSystem>()) {
        particles->Stop(id);
    }
    // The caller's id is cleared even when the world has no particle system, so a second Stop
    // returns at once.
    id = {};
}

// Heard from where the camera looks on the ground at the effect's height, so a top-down camera high above
// the fighters still hears the middle of the screen loudest.
float Feedback::Audible(engine::World& world, engine::Vec3 position) {
    // A world without a main camera has no listening point, so effects there keep their full
    // volume.
    const engine::Camera* camera = engine::Camera::main(world);
    if (!camera) {
        return 1.0f;
    }
    const engine::Vec3 eye = camera->transform().position();
    const engine::Vec3 ahead = camera->transform().forward();
    engine::Vec3 centre = eye;
    // Follows the view ray down to the effect's height: an eye at height 20 looking with ahead.y =
    // -0.8 at an effect at height 0 goes 25 units along the ray. A level or upward view would
    // divide by nearly zero or meet the plane behind the camera, so the eye itself is the centre
    // then.
    if (ahead.y < -0.05f) {
        centre = eye + ahead * ((position.y - eye.y) / ahead.y);
    }
    const engine::Vec2 d(position.x - centre.x, position.z - centre.z);
    const float distance = glm::length(d);
    // Linear between the two distances: 8 units or less gives 1, 19 gives (30 - 19) / 22 = 0.5,
    // and 30 or more gives 0.
    return std::clamp((kSilentDistance - distance) / (kSilentDistance - kFullDistance), 0.0f, 1.0f);
}

std::vector<EffectFileResult> LoadFeedbackEffects(const std::string& directory) {
    std::vector<std::string> names = FeedbackEffectNames();
    // With the error code, a folder that does not exist gives an empty loop instead of an
    // exception, and the needed names are then reported as missing one by one.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    // A needed effect whose file exists is in the list twice. Unique drops only neighbouring
    // duplicates, so the sort has to come first; it also sets the order of the results.
    names.erase(std::unique(names.begin(), names.end()), names.end());

    std::vector<EffectFileResult> results;
    for (const std::string& name : names) {
        EffectFileResult result;
        result.file = (std::filesystem::path(directory) / (name + ".json")).string();
        if (!std::filesystem::exists(result.file)) {
            // Only a needed effect can be missing: the others were found in the folder.
            result.refusal = result.file + ": missing; the match plays the effect '" + name + "'";
            results.push_back(std::move(result));
            continue;
        }
        ParticleEffect effect;
        if (!engine::LoadParticleEffectFile(result.file, effect, result.refusal)) {
            results.push_back(std::move(result));
            continue;
        }
        const auto& clips = engine::AudioClips::All();
        const bool known = effect.sound.empty() || std::any_of(clips.begin(), clips.end(), [&](const auto& clip) {
                               return clip.name == effect.sound;
                           });
        if (!known) {
            result.refusal =
                result.file + ": key 'sound.clip' names no sound the game has, got \"" + effect.sound + "\"";
        } else {
            // Registered only after the file has loaded and its sound is known, so a refused
            // effect never enters the registry from here.
            ParticleEffects::Register(std::move(effect));
        }
        results.push_back(std::move(result));
    }
    return results;
}

} // namespace effects
