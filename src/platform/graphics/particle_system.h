#pragma once

#include "platform/core/frame.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/graphics/particle_effect.h"

#include <cstdint>
#include <vector>

namespace engine {

class Transform;

/// Generational id of a playing emitter; reads as stopped once its slot has been reused.
struct EmitterId {
    uint32_t index = 0;
    uint32_t generation = 0; ///< 0: none
    explicit operator bool() const { return generation != 0; }
};

/// One particle as the renderer gets it: a soft round sprite facing the camera.
struct ParticleSprite {
    Vec4 centerSize; ///< xyz: world position, w: size across in world units
    Vec4 color;      ///< as shown (gamma), alpha the opacity
};

/// Sizes of the pools, fixed at construction: nothing is allocated per particle or per emitter afterwards.
struct ParticleSystemDef {
    size_t particles = 4096; ///< live particles of the whole world at most
    size_t emitters = 256;   ///< playing emitters at most
    uint64_t seed = 1;       ///< the effects' own random stream (never the world's gameplay stream)
};

/// The world's particles, simulated on the CPU in the Animate phase. Only a world that is drawn has one:
/// the game asks for it with `GetSystem` and skips its effects when there is none, so headless worlds spawn
/// and simulate nothing. Births that find the pool full are dropped (counted), never grown.
class ParticleSystem : public System {
public:
    explicit ParticleSystem(const ParticleSystemDef& def = {});

    /// Starts `effect` at a fixed place; its direction and offset turn with `rotation`. The effect must
    /// outlive the emitter (registered effects do). A full emitter pool gives none.
    EmitterId Play(const ParticleEffect& effect, Vec3 position, Quat rotation = kIdentity);
    /// Starts `effect` riding on `target`: births follow its position and rotation each frame; the
    /// emitter stops by itself when the target is destroyed or inactive (a pooled object handed back).
    EmitterId Follow(const ParticleEffect& effect, Transform& target);
    /// Stops births; the particles already out live their lives. A stale or empty id does nothing.
    void Stop(EmitterId id);
    /// The emitter still gives births.
    bool IsEmitting(EmitterId id) const;

    /// Steps every emitter and particle by `dt` seconds (0 or more).
    void Simulate(float dt);
    /// Fills the sprite lists from the live particles: additive ones in any order, alpha ones far to near
    /// from `cameraPosition`. The lists keep their memory from frame to frame.
    void BuildSprites(Vec3 cameraPosition);

    const std::vector<ParticleSprite>& additive() const { return m_additive; }
    const std::vector<ParticleSprite>& alpha() const { return m_alpha; }

    size_t liveCount() const { return m_live.size(); }
    size_t capacity() const { return m_live.capacity(); }
    /// Births refused because the pool or the emitter's own limit was full, since construction.
    uint64_t dropped() const { return m_dropped; }

    void Advance(float dt) override { Simulate(dt); }
    void SceneUnloaded() override;

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0.0f;
        float life = 1.0f;
        const ParticleEffect* effect = nullptr;
        uint32_t emitter = 0; // slot of the emitter that gave birth, for its live count
    };
    struct Emitter {
        const ParticleEffect* effect = nullptr;
        Ref<Transform> target;
        bool follows = false;
        bool emitting = false;
        Vec3 position{0.0f};
        Vec3 previous{0.0f}; // where it was a step ago: births of a step spread between the two
        Quat rotation = kIdentity;
        float age = 0.0f;
        float pending = 0.0f; // fractional births carried to the next step
        int live = 0;
        uint32_t generation = 1;
    };

    EmitterId Start(const ParticleEffect& effect, Vec3 position, Quat rotation, Transform* target);
    void Emit(Emitter& e, uint32_t slot, int count);
    bool Track(Emitter& e);
    float Uniform();
    float Between(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

    std::vector<Particle> m_live; // reserved to the pool's size; dead ones are swapped out
    std::vector<Emitter> m_emitters;
    std::vector<ParticleSprite> m_additive, m_alpha, m_unsorted;
    std::vector<std::pair<float, uint32_t>> m_order; // alpha sprites by distance
    uint64_t m_random;
    uint64_t m_dropped = 0;
};

} // namespace engine
