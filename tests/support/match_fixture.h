#pragma once

// A real match scene built through the game's own templates and scenes, for tests that step frames and read
// what the match did: a quiet world (no pickup waves unless asked) and the local player driven by a scripted
// input device through the touch controls. The test binary's profile is a temporary one
// (support/temporary_profile.cpp).

#include "app/game_setup.h"
#include "app/match_scenes.h"
#include "bots/character_ai.h"
#include "effects/camera_button.h"
#include "fighter/character_animator.h"
#include "fighter/character_motor.h"
#include "match/game_manager.h"
#include "match/player_info.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "ui/common_interface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace matchtest {

using engine::Vec3;
using Settings = std::function<void(match::GameManager&)>;

struct MatchDef {
    std::string scene = "_Scene1";
    int maxPlayer = 1;            ///< roster size; 0 keeps the map's
    bool pickups = false;         ///< item and energy waves
    bool cameraButton = false;    ///< a camera switch in the scene (needed for the follow steering)
    std::optional<uint64_t> seed; ///< seeds the generator before the scene is built
    bool drawn = false;           ///< a window draws the world (cosmetic motion, labels and flashes run)
    /// Runs after the map's settings, before the match manager starts.
    Settings tweak;
    /// `Build` only: runs once the roster is built and before the fighters start (skills apply at start).
    Settings beforeStart;
};

inline MatchDef WithPlayers(int n) {
    MatchDef def;
    def.maxPlayer = n;
    return def;
}

class MatchFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const game::SetupResult setup = game::RegisterGame();
        ASSERT_TRUE(setup.ok) << ::testing::PrintToString(setup.errors);
    }

    void TearDown() override {
        game::SetMatchManagerHook(nullptr);
        Def() = {};
        effects::CameraButton::Instance = nullptr; // the switch dies with the world
        world.reset();
    }

    /// Builds `def`'s scene and runs its first frame: the match manager starts and builds the roster.
    void Load(MatchDef def) {
        Def() = std::move(def);
        world = std::make_unique<engine::World>(engine::WorldDef{.fixedFrameTime = kFrame});
        world->SetDrawn(Def().drawn);
        if (Def().seed) {
            world->EnsureSystem<engine::RandomGenerator>().Seed(*Def().seed);
        }
        game::InstallSystems(*world);
        input = &engine::InputSystem::Of(*world).AddDevice<engine::ScriptedInput>();
        game::SetMatchManagerHook([](match::GameManager& m) {
            const MatchDef& d = Def();
            if (d.maxPlayer > 0) {
                m.maxPlayer = d.maxPlayer;
            }
            if (!d.pickups) {
                m.itemSpawnRate = 0.0f;
                m.energySpawnRate = 0.0f;
            }
            if (d.cameraButton) {
                engine::World::Current().CreateObject("CameraButton").AddComponent<effects::CameraButton>();
            }
            if (d.tweak) {
                d.tweak(m);
            }
        });
        ASSERT_TRUE(engine::SceneManager::LoadScene(Def().scene));
        gm = match::GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        world->Step();
        ASSERT_NE(gm->playerInfo, nullptr);
    }

    /// The scene ("_Scene1" Arena, "_Scene2" Survival) with the map's roster, seeded, after its first frame.
    void StartMatch(const std::string& scene = "_Scene1", Settings settings = {}, uint64_t seed = 7) {
        MatchDef def;
        def.scene = scene;
        def.maxPlayer = 0;
        def.seed = seed;
        def.tweak = std::move(settings);
        Load(std::move(def));
    }

    /// The scene of `def` after its second frame, so every fighter has started.
    void Build(MatchDef def = {}) {
        Load(std::move(def));
        if (Def().beforeStart) {
            Def().beforeStart(*gm);
        }
        world->Step();
        ASSERT_GT(Player().maxLevel, 0);
    }

    ui::CommonInterface& Screen() { return *ui::CommonInterface::Instance; }
    fighter::CharacterAnimator& Player() { return *gm->playerInfo->character.Get(); }
    static bots::CharacterAI& Brain(fighter::CharacterAnimator& bot) { return *bot.GetComponent<bots::CharacterAI>(); }
    std::vector<fighter::CharacterAnimator*> Bots() {
        std::vector<fighter::CharacterAnimator*> out;
        for (const auto& record : gm->playerList) {
            if (fighter::CharacterAnimator* f = record->character.Get(); f && !record->isPlayer) {
                out.push_back(f);
            }
        }
        return out;
    }
    /// The bot of roster slot i (1 and up), found by its record, since the leaderboard reorders the roster.
    fighter::CharacterAnimator& Bot(int i) {
        int seen = 0;
        for (const auto& record : gm->playerList) {
            if (!record->isPlayer && ++seen == i) {
                return *record->character.Get();
            }
        }
        ADD_FAILURE() << "no bot " << i;
        return Player();
    }

    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            world->Step();
        }
    }
    /// Runs whole frames until `seconds` of game time have passed.
    void StepSeconds(double seconds) {
        const double end = world->time() + seconds - 1e-6;
        while (world->time() < end) {
            world->Step();
        }
    }
    /// Steps until `done` holds or `seconds` pass; true when it held.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            if (done()) {
                return true;
            }
            world->Step();
        }
        return done();
    }
    double Now() const { return world->time(); }

    /// Puts a fighter at a ground position facing a world direction; a bot's agent goes with it and stops,
    /// so its brain does not walk it away.
    static void Place(fighter::CharacterAnimator& f, Vec3 position, Vec3 facing = engine::kForward) {
        if (engine::NavMeshAgent* agent = f.input ? f.input->agent() : nullptr) {
            agent->Warp(position);
            agent->SetSpeed(0.0f);
        }
        f.xform->SetPositionAndRotation(position, engine::LookRotation(facing, engine::kUp));
        engine::Physics::SyncTransforms();
    }
    /// Makes a bot a still target: no brain decisions, no motor (a warned bot's roll wish stays readable).
    static void Freeze(fighter::CharacterAnimator& bot) {
        Brain(bot).SetEnabled(false);
        bot.motor->SetEnabled(false);
    }
    /// Switches off every bot's brain and stops its agent where it stands.
    void FreezeBots() {
        for (fighter::CharacterAnimator* bot : Bots()) {
            Brain(*bot).SetEnabled(false);
            if (engine::NavMeshAgent* agent = bot->input ? bot->input->agent() : nullptr) {
                agent->SetSpeed(0.0f);
            }
        }
    }
    /// `FreezeBots`, and drops whatever a brain decided before it was switched off: a held attack or roll
    /// and a throw already on its way.
    void DisarmBots() {
        FreezeBots();
        for (fighter::CharacterAnimator* bot : Bots()) {
            Brain(*bot).shoot = false;
            Brain(*bot).roll = false;
            bot->attackEventTime = -1.0f;
        }
    }

    /// Presses a button for exactly one frame and runs that frame.
    void Tap(const std::string& button) {
        input->Tap(button);
        world->Step();
    }
    void Stick(float h, float v) {
        input->SetAxis("Horizontal", h);
        input->SetAxis("Vertical", v);
    }
    void UseGamepad(bool on) {
        Screen().joystickNames = [on] { return on ? std::vector<std::string>{"pad"} : std::vector<std::string>{}; };
        Screen().gamepad = on;
    }

    /// Live objects with a `T` anywhere in the scene (pooled instances sit at the scene root while out).
    template <class T> std::vector<T*> Live() const {
        std::vector<T*> live;
        for (engine::GameObject* root : world->roots()) {
            for (T* c : root->GetComponentsInChildren<T>()) {
                live.push_back(c);
            }
        }
        return live;
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    /// An open stretch of the Arena floor: nothing within 4 units, and clear for 8 units along +x.
    static inline const Vec3 kOpen{0.0f, 0.0f, 8.0f};

    std::unique_ptr<engine::World> world;
    engine::ScriptedInput* input = nullptr;
    match::GameManager* gm = nullptr;

private:
    static MatchDef& Def() {
        static MatchDef def;
        return def;
    }
};

} // namespace matchtest
