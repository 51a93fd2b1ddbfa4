#pragma once

// A real match scene built through the game's own templates, for tests that step frames and read what the
// match did. Shared by the match and bot tests.

#include "app/game_setup.h"
#include "bots/character_ai.h"
#include "fighter/character_animator.h"
#include "match/game_manager.h"
#include "match/match_scenes.h"
#include "match/player_info.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace matchtest {

using engine::Vec3;
using Settings = std::function<void(match::GameManager&)>;

inline Settings& PendingSettings() {
    static Settings settings;
    return settings;
}

// The scene hook is a plain function, so the test's settings wait here for it.
inline void ApplyPendingSettings(match::GameManager& gm) {
    if (PendingSettings()) {
        PendingSettings()(gm);
    }
}

class MatchTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    static void SetUpTestSuite() {
        static const bool registered = [] {
            engine::Log::SetQuiet(true);
            // A profile of the test run's own, never the person's records.
            std::string pattern = (std::filesystem::temp_directory_path() / "match-test-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                return false;
            }
            engine::Profile::SetDirectory(pattern);
            return game::RegisterGame().ok;
        }();
        ASSERT_TRUE(registered) << "game data failed to load";
    }

    /// Builds the scene ("_Scene1" Arena, "_Scene2" Survival) and runs its first frame. The world is quiet
    /// unless `settings` says otherwise: no item or energy waves.
    void StartMatch(const std::string& scene = "_Scene1", Settings settings = {}, uint64_t seed = 7) {
        world = std::make_unique<engine::World>(engine::WorldDef{.fixedFrameTime = kFrame});
        world->EnsureSystem<engine::RandomGenerator>().Seed(seed);
        game::InstallSystems(*world);
        input = &engine::InputSystem::Of(*world).AddDevice<engine::ScriptedInput>();
        PendingSettings() = [settings](match::GameManager& m) {
            m.itemSpawnRate = 0.0f;
            m.energySpawnRate = 0.0f;
            if (settings) {
                settings(m);
            }
        };
        match::SetMatchManagerHook(&ApplyPendingSettings);
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        gm = match::GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        world->Step();
    }

    void TearDown() override {
        match::SetMatchManagerHook(nullptr);
        PendingSettings() = {};
        world.reset();
    }

    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            world->Step();
        }
    }
    void StepSeconds(float seconds) { StepFrames(int(std::lround(seconds / kFrame))); }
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

    fighter::CharacterAnimator& Player() { return *gm->playerInfo->character.Get(); }
    std::vector<fighter::CharacterAnimator*> Bots() {
        std::vector<fighter::CharacterAnimator*> out;
        for (const auto& record : gm->playerList) {
            if (fighter::CharacterAnimator* f = record->character.Get(); f && !record->isPlayer) {
                out.push_back(f);
            }
        }
        return out;
    }

    /// Puts a fighter at `position` facing `yaw` degrees; bots are stopped so their brain does not walk away.
    void Place(fighter::CharacterAnimator& f, Vec3 position, float yaw = 0.0f) {
        if (engine::NavMeshAgent* agent = f.input ? f.input->agent() : nullptr) {
            agent->Warp(position);
            agent->SetSpeed(0.0f);
        }
        f.xform->SetPositionAndRotation(position, engine::Yaw(yaw));
        engine::Physics::SyncTransforms();
    }
    /// Parks every bot far apart at the map's corners and switches off their brains and fighters.
    void FreezeBots() {
        for (fighter::CharacterAnimator* bot : Bots()) {
            if (bot->ai) {
                bot->ai->SetEnabled(false);
            }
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
            if (bot->ai) {
                bot->ai->shoot = false;
                bot->ai->roll = false;
            }
            bot->attackEventTime = -1.0f;
        }
    }

    void HoldStick(float x, float y) {
        input->SetAxis("Horizontal", x);
        input->SetAxis("Vertical", y);
    }
    void Tap(const std::string& button) { input->Tap(button); }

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

    std::unique_ptr<engine::World> world;
    engine::ScriptedInput* input = nullptr;
    match::GameManager* gm = nullptr;
};

} // namespace matchtest
