#pragma once

// A real Arena match for fighter tests: the game's own templates and scene, a quiet world (no pickup waves
// unless asked), and the local player driven by a scripted input device through the touch controls.

#include "app/game_setup.h"
#include "bots/character_ai.h"
#include "effects/camera_button.h"
#include "fighter/character_animator.h"
#include "fighter/character_motor.h"
#include "match/game_manager.h"
#include "match/match_scenes.h"
#include "match/player_info.h"
#include "match/tool_kit.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/profile.h"
#include "platform/ui/bar.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fightertest {

struct MatchDef {
    int maxPlayer = 1;
    bool pickups = false;      ///< item and energy waves
    bool cameraButton = false; ///< a camera switch in the scene (needed for the follow steering)
    std::function<void(match::GameManager&)> tweak;
    /// Runs once the roster is built and before the fighters start (their skills are applied at start).
    std::function<void(match::GameManager&)> beforeStart;
};

inline MatchDef WithPlayers(int n) {
    MatchDef def;
    def.maxPlayer = n;
    return def;
}

class MatchFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool registered = [] {
            engine::Log::SetQuiet(true);
            const std::filesystem::path dir =
                std::filesystem::temp_directory_path() / ("fighter-tests-" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
            engine::Profile::SetDirectory(dir.string());
            const game::SetupResult setup = game::RegisterGame();
            EXPECT_TRUE(setup.ok) << ::testing::PrintToString(setup.errors);
            return setup.ok;
        }();
        ASSERT_TRUE(registered);
    }

    void TearDown() override {
        match::SetMatchManagerHook(nullptr);
        effects::CameraButton::Instance = nullptr; // the switch dies with the world
        world.reset();
    }

    /// Builds the Arena scene and runs its first frame, so every fighter has started.
    void Build(MatchDef def = {}) {
        Def() = std::move(def);
        world = std::make_unique<engine::World>(engine::WorldDef{.fixedFrameTime = 1.0f / 60.0f});
        game::InstallSystems(*world);
        input = &engine::InputSystem::Of(*world).AddDevice<engine::ScriptedInput>();
        match::SetMatchManagerHook([](match::GameManager& gm) {
            const MatchDef& d = Def();
            gm.maxPlayer = d.maxPlayer;
            if (!d.pickups) {
                gm.itemSpawnRate = 0.0f;
                gm.energySpawnRate = 0.0f;
            }
            if (d.cameraButton) {
                engine::World::Current().CreateObject("CameraButton").AddComponent<effects::CameraButton>();
            }
            if (d.tweak) {
                d.tweak(gm);
            }
        });
        ASSERT_TRUE(engine::SceneManager::LoadScene("_Scene1"));
        world->Step(); // the match manager starts and builds the roster
        ASSERT_NE(match::GameManager::Instance, nullptr);
        ASSERT_NE(match::GameManager::Instance->playerInfo, nullptr);
        if (Def().beforeStart) {
            Def().beforeStart(Manager());
        }
        world->Step(); // the fighters start
        ASSERT_GT(Player().maxLevel, 0);
    }

    match::GameManager& Manager() { return *match::GameManager::Instance; }
    ui::CommonInterface& Screen() { return *ui::CommonInterface::Instance; }
    fighter::CharacterAnimator& Player() { return *Manager().playerInfo->character.Get(); }
    /// The bot of roster slot i (1 and up), found by its record, since the leaderboard reorders the roster.
    fighter::CharacterAnimator& Bot(int i) {
        int seen = 0;
        for (const auto& record : Manager().playerList) {
            if (!record->isPlayer && ++seen == i) {
                return *record->character.Get();
            }
        }
        ADD_FAILURE() << "no bot " << i;
        return Player();
    }

    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) {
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
    double Now() const { return world->time(); }

    /// Puts a fighter at a ground position facing a world direction.
    static void Place(fighter::CharacterAnimator& f, engine::Vec3 position, engine::Vec3 facing) {
        f.xform->SetPositionAndRotation(position, engine::LookRotation(facing, engine::kUp));
        engine::Physics::SyncTransforms();
    }
    /// Makes a bot a still target: no brain decisions, no motor (a warned bot's roll wish stays readable).
    static void Freeze(fighter::CharacterAnimator& bot) {
        bot.ai->SetEnabled(false);
        bot.motor->SetEnabled(false);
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

    std::unique_ptr<engine::World> world;
    engine::ScriptedInput* input = nullptr;

    /// An open stretch of the Arena floor: nothing within 4 units, and clear for 8 units along +x.
    static inline const engine::Vec3 kOpen{0.0f, 0.0f, 8.0f};

private:
    static MatchDef& Def() {
        static MatchDef def;
        return def;
    }
};

} // namespace fightertest
