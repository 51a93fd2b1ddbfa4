// Effect files: any bytes either give an effect that plays within its limits or are refused naming the file.
#include "platform/data/json_file.h"
#include "platform/graphics/particle_effect.h"
#include "platform/graphics/particle_system.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::JsonRead read = engine::ParseJson(text, "fuzz.json");
    std::string error;
    engine::ParticleEffect effect;
    if (!read.ok() || !engine::ParseParticleEffect(read.doc, "fuzz.json", "fuzz", effect, error)) {
        if (read.ok() && error.rfind("fuzz.json: key '", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    if (effect.lifetimeMin <= 0.0f || effect.lifetimeMin > effect.lifetimeMax || effect.color.empty() ||
        effect.size.empty() || effect.maxParticles < 1) {
        __builtin_trap();
    }
    // A second of play at 30 frames never outgrows the pools and draws only finite sprites.
    engine::ParticleSystem particles({.particles = 256, .emitters = 4});
    particles.Play(effect, engine::Vec3(0.0f), engine::Yaw(30.0f));
    for (int frame = 0; frame < 30; ++frame) {
        particles.Simulate(1.0f / 30.0f);
        if (particles.liveCount() > 256 || particles.capacity() != 256) {
            __builtin_trap();
        }
    }
    particles.BuildSprites(engine::Vec3(0.0f, 10.0f, -10.0f));
    for (const auto* list : {&particles.additive(), &particles.alpha()}) {
        for (const engine::ParticleSprite& s : *list) {
            if (!std::isfinite(s.centerSize.x + s.centerSize.y + s.centerSize.z + s.centerSize.w) ||
                !std::isfinite(s.color.x + s.color.w)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
