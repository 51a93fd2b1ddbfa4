/*
 * Turns a one-line command into an operation on the running match and returns an error text, empty
 * on success. RunCheat splits the line at its first space, turns away unknown verbs before it
 * looks at the match, finds the local fighter through the GameManager singleton and hands over to
 * one helper per verb. The energy, rage and kill helpers act once, inside the call. The particle
 * helper instead leaves a component on the manager's game object, which keeps working in later
 * frames.
 */
#include "app/script_cheats.h"

#include "effects/feedback.h"
#include "fighter/character_animator.h"
#include "fighter/character_input.h"
#include "match/game_manager.h"
#include "match/player_info.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace game {
namespace {

using engine::Vec3;

// Keeps a fight's worth of the match's own effects going around the local fighter, topped up every frame to
// at least `target` live particles: the load the particle pass is measured under. Its own random stream.
class ParticleLoad : public engine::Component {
public:
    // At the default 0 the loop in Update does not run, since a count is never below zero.
    size_t target = 0;
    // Not owned; while it is null, Update does nothing.
    engine::Transform* centre = nullptr;

protected:
    void Update() override {
        auto* particles = world().GetSystem<engine::ParticleSystem>();
        const auto& names = effects::FeedbackEffectNames();
        // The cap of 16 tries bounds the work of one frame, so a high target may take several
        // frames to reach, and unlucky draws of skipped names cannot hold the frame up.
        for (int tries = 0; particles && centre && particles->liveCount() < target && tries < 16; ++tries) {
            const std::string& name = names[Next() % names.size()];
            const engine::ParticleEffect* fx = engine::ParticleEffects::Find(name);
            if (!fx || fx->loop) {
                continue; // trails and burning need something to ride on
            }
            // The angle is a whole degree turned into radians and the distance runs from 0 to 6.99
            // in steps of 0.01: draws of 90 and 250 place the effect 2.5 units along +z from the
            // centre.
            const float angle = float(Next() % 360) * 0.0174533f;
            const float distance = float(Next() % 700) / 100.0f;
            const Vec3 at = centre->position() + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * distance;
            effects::Feedback::Play(world(), name, at, engine::Yaw(float(Next() % 360)));
        }
    }

private:
    // A linear congruential step that relies on unsigned wrap-around at 32 bits. The low 8 bits
    // are dropped because they repeat with short periods in such a generator: from 12345 the first
    // call stores 87628868 and returns 342300.
    uint32_t Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    uint32_t m_state = 12345u;
};

std::string StartParticleLoad(match::GameManager& gm, fighter::CharacterAnimator& player, std::string_view count) {
    int value = 0;
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), value);
    // Both halves of the check are needed: from_chars stops at the first non-digit, so "12x" gives
    // 12 with `end` short of the text, while an empty argument or a number too big for int shows
    // only in `ec`.
    if (ec != std::errc() || end != count.data() + count.size() || value < 1 || value > 4000) {
        return "particles needs a whole number from 1 to 4000, got '" + std::string(count) + "'";
    }
    if (!gm.world().GetSystem<engine::ParticleSystem>()) {
        return "this run shows no particles";
    }
    // A repeated command retunes the component already there, so two loads never add up. Lowering
    // the target removes nothing; it only holds back new effects until the live count drops below
    // it.
    auto* load = gm.GetComponent<ParticleLoad>();
    load = load ? load : &gm.gameObject().AddComponent<ParticleLoad>();
    load->target = size_t(value);
    load->centre = player.xform;
    return {};
}

std::string GiveEnergy(fighter::CharacterAnimator& player, std::string_view amount) {
    int value = 0;
    const auto [end, ec] = std::from_chars(amount.data(), amount.data() + amount.size(), value);
    if (ec != std::errc() || end != amount.data() + amount.size() || value < 1 || value > 1000) {
        return "energy needs a whole number from 1 to 1000, got '" + std::string(amount) + "'";
    }
    if (!player.AddEnergy(value)) {
        return "the fighter takes no more energy (top level)";
    }
    return {};
}

// The rage fill reaching full, as five quick kills would.
std::string FillRage(fighter::CharacterAnimator& player) {
    // Refused before anything is written, so a rage in progress keeps its fill.
    if (player.isRage) {
        return "the fighter rages already";
    }
    player.currentRage = 1.0f;
    player.ActivateRage();
    return {};
}

std::string Kill(match::GameManager& gm, fighter::CharacterAnimator& player) {
    fighter::CharacterAnimator* victim = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const auto& record : gm.playerList) {
        fighter::CharacterAnimator* f = record ? record->character.Get() : nullptr;
        if (!f || f == &player || record->isDead || !f->gameObject().activeInHierarchy()) {
            continue;
        }
        // Squared distances sort the same way as true ones, so no root is needed; on a tie the
        // earlier record wins.
        const float d = engine::SqrMagnitude(f->xform->position() - player.xform->position());
        if (d < nearest) {
            nearest = d;
            victim = f;
        }
    }
    if (!victim) {
        return "no bot is standing";
    }
    const Vec3 ahead = player.xform->forward();
    // Dropping the y of the forward vector keeps the victim at the player's height. From the
    // origin, a forward of (0.6, 0, 0.8) gives (1.8, 0, 2.4).
    const Vec3 spot = player.xform->position() + Vec3(ahead.x, 0.0f, ahead.z) * 3.0f;
    if (engine::NavMeshAgent* agent = victim->input ? victim->input->agent() : nullptr) {
        agent->Warp(spot);
    }
    // Facing the thrower, so the shot strikes it face-on at body height.
    victim->xform->SetPositionAndRotation(spot, engine::LookRotation(-ahead, engine::kUp));
    // The victim has just been moved by hand, so physics is brought up to date before the hit
    // lands in the same call.
    engine::Physics::SyncTransforms();
    victim->ApplyDamage(player, glm::dot(ahead, victim->xform->forward()), 1.0f, ahead);
    return {};
}

} // namespace

std::string RunCheat(const std::string& command) {
    std::string_view rest = command;
    const std::string_view verb = rest.substr(0, rest.find(' '));
    // The extra 1 skips the space, and min keeps the cut inside the view, as removing more than it
    // holds is undefined. "energy 50" drops 7 characters and leaves "50"; "rage" has no space, so
    // 4 are dropped instead of 5.
    rest.remove_prefix(std::min(rest.size(), verb.size() + 1));
    // "rage" and "kill" take no argument, so "rage now" counts as unknown; "energy" and
    // "particles" leave their argument to the helper to check.
    const bool known = verb == "energy" || verb == "particles" || ((verb == "rage" || verb == "kill") && rest.empty());
    if (!known) {
        return "unknown cheat '" + command + "' (known: energy N, rage, kill, particles N)";
    }
    match::GameManager* gm = match::GameManager::Instance;
    fighter::CharacterAnimator* player = gm && gm->playerInfo ? gm->playerInfo->character.Get() : nullptr;
    if (!player || player->info->isDead) {
        return "no local fighter is playing";
    }
    if (verb == "energy") {
        return GiveEnergy(*player, rest);
    }
    if (verb == "particles") {
        return StartParticleLoad(*gm, *player, rest);
    }
    return verb == "rage" ? FillRage(*player) : Kill(*gm, *player);
}

} // namespace game
