#pragma once

// The real menu scene on a fresh profile: every stored key of the game is removed before each test, and
// the scene is built through the game's own registration.

#include "app/game_setup.h"
#include "frontend/main_menu.h"
#include "frontend/profile.h"
#include "match/tool_kit.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <gtest/gtest.h>

#include <memory>

namespace menutest {

inline void ClearProfile() {
    for (const frontend::ProfileKey& k : frontend::Profile::Keys()) {
        if (k.store == frontend::ProfileStore::Secure) {
            engine::SecureStore::DeleteKey(std::string(k.key));
        } else {
            engine::Preferences::DeleteKey(std::string(k.key));
        }
    }
}

/// Resets the toolkit's carried state to its program-start values.
inline void ResetToolKit() {
    using match::ToolKit;
    ToolKit::list.clear();
    ToolKit::requiredTotalKills = ToolKit::totalKillsIndex = 0;
    ToolKit::requiredKills = ToolKit::killsIndex = 0;
    ToolKit::requiredScore = ToolKit::scoreIndex = 0;
    ToolKit::requiredTime = ToolKit::timeIndex = 0;
    ToolKit::modelName = "Model 0";
    ToolKit::skill1Level = ToolKit::skill2Level = ToolKit::skill3Level = ToolKit::skill4Level = ToolKit::skill5Level =
        0;
}

class MenuFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const game::SetupResult setup = game::RegisterGame();
        ASSERT_TRUE(setup.ok) << ::testing::PrintToString(setup.errors);
    }
    void SetUp() override {
        ClearProfile();
        ResetToolKit();
    }
    void TearDown() override { world.reset(); }

    /// Builds the menu scene and runs its first frame, where the menu starts.
    frontend::MainMenu& LoadMenu() {
        world = std::make_unique<engine::World>();
        game::InstallSystems(*world);
        engine::SceneManager::LoadScene("Menu");
        world->Step();
        EXPECT_NE(frontend::MainMenu::Instance, nullptr);
        return *frontend::MainMenu::Instance;
    }

    engine::GameObject* Find(std::string_view name) const { return world->Find(name); }
    bool Visible(std::string_view name) const { return Find(name) != nullptr; }

    std::unique_ptr<engine::World> world;
};

} // namespace menutest
