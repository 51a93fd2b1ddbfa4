/*
 * Checks that the camera switch runs exactly one of two camera controllers, shows the label and
 * sprite that belong to it, and stores the choice for the next match. Start writes the stored
 * values, builds the camera and the switch, and steps the world once; the tests then press with
 * SwapCamera and compare. ShowsTop and ShowsFollow test every sign of a view together, so a
 * half-finished swap fails both. Each Start points the fixture's fields at the newest objects, so
 * these helpers judge the latest switch alone.
 */
#include "effects/camera_button.h"
#include "platform/camera/follow_camera.h"
#include "platform/camera/top_down_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"
#include "platform/ui/image.h"

#include <gtest/gtest.h>

namespace effects {
namespace {

// A match scene's camera switch over a camera with both controllers, started on the stored choices.
class CameraButtonTest : public ::testing::Test {
protected:
    CameraButton& Start(int play, int used, int camera) {
        // The stored values must be in place before the switch exists, and its fields are set
        // between AddComponent and the first Step, so the step sees it fully wired.
        engine::SecureStore::SetInt("play", play);
        engine::Preferences::SetInt("camera_button", used);
        engine::Preferences::SetInt("camera", camera);
        engine::GameObject& eye = world.CreateObject("Main Camera");
        top = &eye.AddComponent<engine::TopDownCamera>();
        follow = &eye.AddComponent<engine::FollowCamera>();
        engine::GameObject& go = world.CreateObject("Camera Switch");
        go.AddComponent<engine::Image>();
        button = &go.AddComponent<CameraButton>();
        button->top = top;
        button->follow = follow;
        button->topText = &world.CreateObject("Top", &go.transform());
        button->followText = &world.CreateObject("Follow", &go.transform());
        button->hint = &world.CreateObject("Hint", &go.transform());
        button->topSprite = "top";
        button->followSprite = "follow";
        world.Step();
        return *button;
    }
    bool ShowsTop() const {
        return button->isTop && top->enabled() && !follow->enabled() && button->topText->activeSelf() &&
               !button->followText->activeSelf() && button->GetComponent<engine::Image>()->sprite == "top";
    }
    bool ShowsFollow() const {
        return !button->isTop && !top->enabled() && follow->enabled() && !button->topText->activeSelf() &&
               button->followText->activeSelf() && button->GetComponent<engine::Image>()->sprite == "follow";
    }

    engine::World world;
    engine::TopDownCamera* top = nullptr;
    engine::FollowCamera* follow = nullptr;
    CameraButton* button = nullptr;
};

TEST_F(CameraButtonTest, TheHintInvitesFromTheFourthMatchUntilTheFirstPress) {
    struct Case {
        int play, used;
        bool hint;
    };
    for (const Case c :
         {Case{0, 0, false}, Case{3, 0, false}, Case{4, 0, true}, Case{12, 0, true}, Case{4, 1, false}}) {
        SCOPED_TRACE(::testing::Message() << "play " << c.play << ", used " << c.used);
        CameraButton& b = Start(c.play, c.used, 0);
        EXPECT_EQ(b.hint->activeSelf(), c.hint);
        // Only the switch is destroyed; the Main Camera of each case stays, and the next Start
        // moves top and follow to a new one.
        world.Destroy(b.gameObject());
        world.Step();
    }
}

TEST_F(CameraButtonTest, TheFirstMatchIsTopDownAndEachPressFlipsAndIsKept) {
    CameraButton& b = Start(4, 0, 0);
    EXPECT_TRUE(ShowsTop());
    ASSERT_TRUE(b.hint->activeSelf());
    b.SwapCamera();
    EXPECT_TRUE(ShowsFollow());
    EXPECT_FALSE(b.hint->activeSelf());
    // The fallback of -1 keeps a key that was not written from passing as a stored 0, which stands
    // for the top-down view; 1 stands for the follow view.
    EXPECT_EQ(engine::Preferences::GetInt("camera", -1), 1);
    EXPECT_EQ(engine::Preferences::GetInt("camera_button", -1), 1);
    b.SwapCamera();
    EXPECT_TRUE(ShowsTop());
    EXPECT_EQ(engine::Preferences::GetInt("camera", -1), 0);
}

TEST_F(CameraButtonTest, ALaterMatchStartsInTheStoredViewWithoutTheHint) {
    CameraButton& first = Start(5, 0, 0);
    first.SwapCamera();
    world.Destroy(first.gameObject());
    world.Step();
    // Six matches would be enough for the hint, so its absence here comes from the press stored by
    // the first switch.
    CameraButton& later = Start(6, engine::Preferences::GetInt("camera_button"), engine::Preferences::GetInt("camera"));
    EXPECT_TRUE(ShowsFollow());
    EXPECT_FALSE(later.hint->activeSelf());
}

} // namespace
} // namespace effects
