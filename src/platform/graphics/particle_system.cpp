/*
 * Spawns, moves and retires particles in fixed pools and turns the live ones into sprite lists.
 * Start claims a free emitter slot and emits the burst at once; Simulate moves the existing
 * particles first and then lets emitters give births, so newborns first move on the next step.
 * BuildSprites only reads that state. Particles refer to their emitter by slot, so a slot is
 * reused only when its live count is back to zero, and generations tell its old ids from the new
 * one.
 */
#include "platform/graphics/particle_system.h"

#include "platform/core/game_object.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Any unit vector at right angles to `d`.
Vec3 Perpendicular(Vec3 d) {
    // A direction close to vertical is crossed with x instead of y, as the cross product of
    // near-parallel vectors is too short to normalize.
    const Vec3 other = std::abs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    return glm::normalize(glm::cross(d, other));
}

} // namespace

ParticleSystem::ParticleSystem(const ParticleSystemDef& def) : m_random(def.seed) {
    // The reserved capacity is the pool's limit: Emit refuses births once the size reaches it, so
    // this vector never reallocates.
    m_live.reserve(def.particles);
    m_emitters.resize(def.emitters);
    m_additive.reserve(def.particles);
    m_alpha.reserve(def.particles);
    m_unsorted.reserve(def.particles);
    m_order.reserve(def.particles);
}

float ParticleSystem::Uniform() {
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and always
    // below 1.
    return float(SplitMix(m_random) >> 40) / float(1ull << 24);
}

EmitterId ParticleSystem::Play(const ParticleEffect& effect, Vec3 position, Quat rotation) {
    return Start(effect, position, rotation, nullptr);
}

EmitterId ParticleSystem::Follow(const ParticleEffect& effect, Transform& target) {
    return Start(effect, target.position(), target.rotation(), &target);
}

EmitterId ParticleSystem::Start(const ParticleEffect& effect, Vec3 position, Quat rotation, Transform* target) {
    for (uint32_t slot = 0; slot < m_emitters.size(); ++slot) {
        Emitter& e = m_emitters[slot];
        if (e.emitting || e.live > 0) {
            continue;
        }
        // Carried over the reset below, so ids from the slot's earlier use no longer match.
        const uint32_t generation = e.generation + 1;
        e = Emitter{};
        e.generation = generation;
        e.effect = &effect;
        e.target = target;
        e.follows = target != nullptr;
        e.emitting = true;
        e.position = position;
        // With both ends equal, the whole burst is born around one point.
        e.previous = position;
        e.rotation = rotation;
        Emit(e, slot, effect.burst);
        if (!effect.loop && effect.duration <= 0.0f && effect.rate <= 0.0f) {
            e.emitting = false; // a burst alone is done at once
        }
        return {slot, generation};
    }
    ++m_dropped;
    return {};
}

void ParticleSystem::Stop(EmitterId id) {
    if (id && id.index < m_emitters.size() && m_emitters[id.index].generation == id.generation) {
        m_emitters[id.index].emitting = false;
    }
}

bool ParticleSystem::IsEmitting(EmitterId id) const {
    return id && id.index < m_emitters.size() && m_emitters[id.index].generation == id.generation &&
           m_emitters[id.index].emitting;
}

// A followed emitter takes its target's place; a target destroyed or handed back to its pool ends it.
bool ParticleSystem::Track(Emitter& e) {
    // `follows` is kept apart from `target` because a null target alone could not tell a fixed
    // emitter from one whose target is gone.
    if (!e.follows) {
        return true;
    }
    Transform* target = e.target.Get();
    if (!target || !target->gameObject().activeInHierarchy()) {
        e.emitting = false;
        return false;
    }
    e.position = target->position();
    e.rotation = target->rotation();
    return true;
}

void ParticleSystem::Emit(Emitter& e, uint32_t slot, int count) {
    const ParticleEffect& fx = *e.effect;
    // z is drawn between this cosine and 1: a spread of 180 gives -1 to 1, every direction, and 0
    // gives exactly `direction`.
    const float cosSpread = std::cos(fx.spread * kPi / 180.0f);
    const Vec3 side = Perpendicular(fx.direction);
    const Vec3 up = glm::cross(fx.direction, side);
    for (int i = 0; i < count; ++i) {
        if (m_live.size() == m_live.capacity() || e.live >= fx.maxParticles) {
            // Counts this birth and the rest of the batch: 10 births with room for 4 add 6.
            m_dropped += uint64_t(count - i);
            return;
        }
        // Births of one step spread along the way the emitter moved, so a fast trail stays a line.
        const float along = count > 1 ? float(i + 1) / float(count) : 1.0f;
        const Vec3 origin = glm::mix(e.previous, e.position, along);
        // A direction inside the cone, uniform over its cap of the sphere.
        const float z = cosSpread + (1.0f - cosSpread) * Uniform();
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float phi = 2.0f * kPi * Uniform();
        const Vec3 local = fx.direction * z + (side * std::cos(phi) + up * std::sin(phi)) * r;
        Vec3 scatter(0.0f);
        if (fx.radius > 0.0f) {
            const float zz = 2.0f * Uniform() - 1.0f;
            const float rr = std::sqrt(std::max(0.0f, 1.0f - zz * zz));
            const float aa = 2.0f * kPi * Uniform();
            // The cube root spreads births evenly through the ball's volume; a plain random radius
            // would crowd them at the centre.
            scatter = Vec3(rr * std::cos(aa), zz, rr * std::sin(aa)) * (fx.radius * std::cbrt(Uniform()));
        }
        Particle p;
        p.position = origin + e.rotation * fx.offset + scatter;
        p.velocity = e.rotation * local * Between(fx.speedMin, fx.speedMax);
        p.life = Between(fx.lifetimeMin, fx.lifetimeMax);
        p.effect = &fx;
        p.emitter = slot;
        m_live.push_back(p);
        ++e.live;
    }
}

void ParticleSystem::Simulate(float dt) {
    for (size_t i = 0; i < m_live.size();) {
        Particle& p = m_live[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle takes the dead one's place and `i` stays put, so the moved one is
            // stepped too. The live count must drop before `p` is overwritten.
            --m_emitters[p.emitter].live;
            p = m_live.back();
            m_live.pop_back();
            continue;
        }
        const ParticleEffect& fx = *p.effect;
        p.velocity.y -= fx.gravity * dt;
        // Clamped so that strong drag on a long step stops the particle; drag 20 with dt 0.1 would
        // otherwise give -1 and reverse it.
        p.velocity *= std::max(0.0f, 1.0f - fx.drag * dt);
        p.position += p.velocity * dt;
        ++i;
    }
    for (uint32_t slot = 0; slot < m_emitters.size(); ++slot) {
        Emitter& e = m_emitters[slot];
        if (!e.emitting) {
            continue;
        }
        // Saved before Track overwrites the position, since Emit spreads births between the two.
        e.previous = e.position;
        if (!Track(e)) {
            continue;
        }
        const ParticleEffect& fx = *e.effect;
        const float before = e.age;
        e.age += dt;
        // Only the part of the step inside the duration counts: with duration 1, going from age
        // 0.9 to 1.1 gives 0.1.
        const float active =
            fx.loop ? dt : std::max(0.0f, std::min(e.age, fx.duration) - std::min(before, fx.duration));
        e.pending += fx.rate * active;
        // Whole births go out and the fraction waits: rate 10 with dt 0.25 gives 2 births, then 3.
        const int births = int(e.pending);
        e.pending -= float(births);
        Emit(e, slot, births);
        if (!fx.loop && e.age >= fx.duration) {
            e.emitting = false;
        }
    }
}

void ParticleSystem::BuildSprites(Vec3 cameraPosition) {
    m_additive.clear();
    m_unsorted.clear();
    m_order.clear();
    for (const Particle& p : m_live) {
        const float t = p.age / p.life;
        const Vec4 color = p.effect->ColorAt(t);
        const float size = p.effect->SizeAt(t);
        if (color.w <= 0.0f || size <= 0.0f) {
            continue;
        }
        const ParticleSprite sprite{Vec4(p.position, size), color};
        if (p.effect->blend == ParticleBlend::Additive) {
            m_additive.push_back(sprite);
        } else {
            // Squared distance sorts in the same order without a square root, and sorting small
            // pairs avoids moving whole sprites.
            m_order.emplace_back(glm::dot(p.position - cameraPosition, p.position - cameraPosition),
                                 uint32_t(m_unsorted.size()));
            m_unsorted.push_back(sprite);
        }
    }
    std::sort(m_order.begin(), m_order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    m_alpha.clear();
    for (const auto& [distance, index] : m_order) {
        m_alpha.push_back(m_unsorted[index]);
    }
}

void ParticleSystem::SceneUnloaded() {
    m_live.clear();
    for (Emitter& e : m_emitters) {
        // The new generation makes ids from the old scene stale at once, even before the slot is
        // reused.
        if (e.emitting || e.live > 0) {
            ++e.generation;
        }
        e.emitting = false;
        e.live = 0;
        e.target = nullptr;
    }
}

} // namespace engine
