#pragma once

#include "match/game_manager.h"
#include "platform/core/world.h"
#include "platform/text/localization.h"
#include "platform/ui/bar.h"
#include "platform/ui/image.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"
#include "ui/match_screen.h"

#include <gtest/gtest.h>

namespace ui::test {

/// A match scene reduced to what the match screen talks to: an idle match manager and the match screen
/// built from its template, after its first frame.
class HudFixture : public ::testing::Test {
protected:
    explicit HudFixture(MatchMode mode = MatchMode::Arena) : m_mode(mode) {}

    void SetUp() override {
        RegisterMatchScreenTemplates();
        engine::GameObject& managerObject = world.CreateObject("GameManager");
        manager = &managerObject.AddComponent<match::GameManager>();
        manager->isTutorial = true; // no roster, no rules: the tests play the manager's part
        manager->isSurvival = m_mode == MatchMode::Survival;
        manager->online = m_mode == MatchMode::Online;
        hud = BuildMatchScreen(world, m_mode).GetComponent<CommonInterface>();
        hud->joystickNames = [this] { return joysticks; };
        world.Step();
    }

    bool SlotShown(int i) const { return hud->icons[size_t(i)]->transform().parent()->gameObject().activeSelf(); }
    bool IconShown(int i) const { return hud->icons[size_t(i)]->activeSelf(); }

    engine::World world{engine::WorldDef{.fixedFrameTime = 0.1f}};
    match::GameManager* manager = nullptr;
    CommonInterface* hud = nullptr;
    std::vector<std::string> joysticks;

private:
    MatchMode m_mode;
};

} // namespace ui::test
