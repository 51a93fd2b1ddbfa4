// The menu's camera: its music loop and the shake that the hero on the stage gives it when it swings.
#include "menu_fixture.h"

#include "fighter/player_model.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_shake.h"

#include <algorithm>

namespace menutest {
namespace {

TEST_F(MenuFixture, TheMenuPlaysItsOwnLoopAndTheStageHeroShakesItsCamera) {
    LoadMenu();
    const auto& played = engine::Audio::For(*world).recording()->played();
    const auto music = std::find_if(played.begin(), played.end(), [](const auto& p) { return p.loop; });
    ASSERT_NE(music, played.end());
    EXPECT_EQ(music->clip, "music_menu");
    EXPECT_EQ(std::count_if(played.begin(), played.end(), [](const auto& p) { return p.loop; }), 1);

    fighter::PlayerModel* hero = nullptr;
    for (engine::GameObject* root : world->roots()) {
        for (fighter::PlayerModel* model : root->GetComponentsInChildren<fighter::PlayerModel>()) {
            hero = model->isMenu ? model : hero;
        }
    }
    ASSERT_NE(hero, nullptr);
    world->Step(); // the hero, built as the menu started, starts now
    const auto* shake = engine::Camera::main(*world)->GetComponent<engine::CameraShake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_FALSE(shake->isShaking());
    hero->Attack(); // the swing's animation event
    EXPECT_TRUE(shake->isShaking());
}

} // namespace
} // namespace menutest
