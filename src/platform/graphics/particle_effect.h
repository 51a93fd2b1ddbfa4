#pragma once

#include "platform/core/math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a particle lands on what is behind it.
enum class ParticleBlend {
    Additive, ///< light added (sparks, glows); order does not matter
    Alpha,    ///< painted over (dust, smoke); drawn far to near
};

/// A colour at a point of a particle's life (0: born, 1: gone). Colours are as shown on screen (gamma).
struct ParticleColorKey {
    float t = 0.0f;
    Vec4 color{1.0f};
};

/// A size (world units across) at a point of a particle's life.
struct ParticleSizeKey {
    float t = 0.0f;
    float size = 0.1f;
};

/// One effect as its data file describes it: when particles are born, how they move and how they look over
/// their life. Lives in the process-wide `ParticleEffects` registry; emitters point at it.
struct ParticleEffect {
    std::string name;
    ParticleBlend blend = ParticleBlend::Additive;
    int burst = 0;                                ///< particles born at once when the effect starts
    float rate = 0.0f;                            ///< particles born per second while it emits
    float duration = 0.0f;                        ///< seconds it emits at `rate` after the start; ignored when `loop`
    bool loop = false;                            ///< emits at `rate` until stopped
    float lifetimeMin = 1.0f, lifetimeMax = 1.0f; ///< seconds each particle lives, drawn per particle
    float speedMin = 0.0f, speedMax = 0.0f;       ///< units per second at birth
    Vec3 direction{0.0f, 1.0f, 0.0f};             ///< unit vector in the emitter's frame
    float spread = 180.0f;                        ///< degrees off `direction`, 0 to 180 (180: every way)
    float radius = 0.0f;                          ///< births are spread over a sphere this big
    Vec3 offset{0.0f};                            ///< where births centre, in the emitter's frame
    float gravity = 0.0f;                         ///< units per second squared, downwards (negative rises)
    float drag = 0.0f;                            ///< share of speed lost per second, 0 to 20
    int maxParticles = 64;                        ///< live particles of one emitter at most
    std::vector<ParticleColorKey> color;          ///< at least one key, `t` rising from 0 to 1
    std::vector<ParticleSizeKey> size;            ///< at least one key, `t` rising from 0 to 1
    std::string sound;                            ///< clip played when the effect starts; empty: none
    float soundVolume = 0.0f;                     ///< 0 to 1, under the listener volume

    /// Colour and size at life fraction `t` (0 to 1), linear between keys.
    Vec4 ColorAt(float t) const;
    float SizeAt(float t) const;
};

/// Reads an effect from its parsed file. False with `error` set to "<file>: key 'K' ..." naming the first
/// key at fault; unknown keys are refused with the list of known ones, so a misspelt key never silently
/// keeps its default. `name` becomes the effect's name.
bool ParseParticleEffect(const nlohmann::json& doc, const std::string& file, std::string_view name, ParticleEffect& out,
                         std::string& error);

/// Loads `path` (a JSON file); the effect is named after the file's stem.
bool LoadParticleEffectFile(const std::string& path, ParticleEffect& out, std::string& error);

/// The process-wide effect registry: filled once at start-up from the data folder, read afterwards.
class ParticleEffects {
public:
    /// Adds or replaces the effect of that name. Pointers handed out earlier stay valid.
    static void Register(ParticleEffect effect);
    /// The effect of that name, or nullptr.
    static const ParticleEffect* Find(std::string_view name);
};

} // namespace engine
