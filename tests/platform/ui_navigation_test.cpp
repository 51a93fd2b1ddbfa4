#include "ui_fixture.h"

#include "platform/input/gamepad.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/toggle.h"

namespace engine {
namespace {

using UiNavigationTest = UiFixture;

TEST_F(UiNavigationTest, ArrowsWalkTheControlsByWhereTheyAre) {
    EXPECT_EQ(navigation.focused(), nullptr);
    PressKey(Key::DownArrow); // the first press shows the focus on the first control
    EXPECT_EQ(navigation.focused(), &canvas.backButton->gameObject());
    struct Case {
        GameObject* from;
        Key key;
        GameObject* to;
    };
    for (const Case c : {
             Case{play, Key::DownArrow, shop},
             Case{shop, Key::DownArrow, quit},
             Case{quit, Key::DownArrow, &name->gameObject()},
             Case{&name->gameObject(), Key::DownArrow, &name->gameObject()}, // nothing further down
             Case{shop, Key::UpArrow, play},
             Case{shop, Key::RightArrow, help},
             Case{help, Key::LeftArrow, shop},
             Case{quit, Key::RightArrow, help},
         }) {
        SCOPED_TRACE(c.from->name + " -> " + c.to->name);
        navigation.Focus(c.from);
        PressKey(c.key);
        EXPECT_EQ(navigation.focused(), c.to);
    }
}

TEST_F(UiNavigationTest, ReturnPressesTheFocusAndEscapeGoesBack) {
    navigation.Focus(shop);
    PressKey(Key::Return);
    EXPECT_EQ(clicks, std::vector<std::string>{"Shop"});
    PressKey(Key::Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Shop", "Back"}));

    // An open popup is the whole screen: the menu's focus is gone and the arrows stay inside it.
    dialog->Open();
    EXPECT_EQ(navigation.focused(), nullptr);
    PressKey(Key::RightArrow);
    EXPECT_EQ(navigation.focused(), yes);
    PressKey(Key::RightArrow);
    EXPECT_EQ(navigation.focused(), no);
    PressKey(Key::RightArrow);
    EXPECT_EQ(navigation.focused(), no);
    navigation.Focus(shop);
    EXPECT_EQ(navigation.focused(), nullptr);
    PressKey(Key::Return);
    EXPECT_EQ(clicks.size(), 2u);
    PressKey(Key::Escape); // the popup's back button, not the menu's
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(clicks.back(), "No");

    // A popup without a back button leaves Escape to the game.
    dialog->backButton = nullptr;
    dialog->Open();
    PressKey(Key::Escape);
    EXPECT_TRUE(dialog->isOpen());
}

TEST_F(UiNavigationTest, TheGamepadsDpadAAndBWorkLikeTheKeys) {
    Gamepad& pad = input.AddDevice<Gamepad>("Pad");
    const auto press = [&](GamepadButton b) {
        pad.SetButton(b, true);
        world.Step();
        pad.SetButton(b, false);
        world.Step();
    };
    navigation.Focus(play);
    press(GamepadButton::DpadDown);
    EXPECT_EQ(navigation.focused(), shop);
    press(GamepadButton::DpadRight);
    EXPECT_EQ(navigation.focused(), help);
    press(GamepadButton::South);
    press(GamepadButton::East);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Help", "Back"}));
    // Held is one press, not one a frame.
    pad.SetButton(GamepadButton::DpadLeft, true);
    world.Step();
    world.Step();
    world.Step();
    EXPECT_EQ(navigation.focused(), shop);
}

TEST_F(UiNavigationTest, AScreenWhereTheArrowsSteerTheGameOnlyNavigatesItsPopups) {
    canvas.navigable = false;
    PressKey(Key::DownArrow);
    PressKey(Key::Escape);
    EXPECT_EQ(navigation.focused(), nullptr);
    EXPECT_TRUE(clicks.empty());
    dialog->Open();
    PressKey(Key::DownArrow);
    EXPECT_EQ(navigation.focused(), yes);
}

TEST_F(UiNavigationTest, APopupThatListsItsControlsIsWalkedUpAndDownInThatOrderAndLeavesSidewaysAlone) {
    // The list may reach outside the popup's tree (the shop's card) and need not follow where controls are.
    dialog->focusOrder = [this] { return std::vector<GameObject*>{no, help, yes}; };
    dialog->Open();
    PressKey(Key::RightArrow);
    EXPECT_EQ(navigation.focused(), nullptr) << "sideways shows no focus either";
    PressKey(Key::DownArrow);
    EXPECT_EQ(navigation.focused(), no);
    PressKey(Key::DownArrow);
    EXPECT_EQ(navigation.focused(), help);
    PressKey(Key::Return);
    EXPECT_EQ(clicks, std::vector<std::string>{"Help"});
    PressKey(Key::LeftArrow);
    EXPECT_EQ(navigation.focused(), help);
    PressKey(Key::DownArrow);
    PressKey(Key::DownArrow); // the last one stays
    EXPECT_EQ(navigation.focused(), yes);
    PressKey(Key::UpArrow);
    EXPECT_EQ(navigation.focused(), help);
    navigation.Focus(no);
    PressKey(Key::UpArrow); // the first one stays
    EXPECT_EQ(navigation.focused(), no);
}

TEST_F(UiNavigationTest, TypedTextGoesWholeIntoTheFieldThatWasTapped) {
    EXPECT_FALSE(navigation.TypeText("x")); // no field has the focus
    EXPECT_EQ(navigation.Press(Pixels(name->gameObject())), &name->gameObject());
    EXPECT_EQ(navigation.focused(), &name->gameObject());
    name->characterLimit = 4;
    EXPECT_TRUE(navigation.TypeText("ab"));
    EXPECT_TRUE(navigation.TypeText("玩家王")); // room for two more characters, never half of one
    EXPECT_EQ(name->text, "ab玩家");
    PressKey(Key::Backspace);
    EXPECT_EQ(name->text, "ab玩");
    std::string ended;
    name->onEndEdit.push_back([&](const std::string& t) { ended = t; });
    PressKey(Key::Return);
    EXPECT_EQ(ended, "ab玩");
    // A press elsewhere ends the edit with what was typed, then clicks; nothing typed, nothing to end.
    EXPECT_TRUE(navigation.TypeText("!"));
    navigation.Press(Pixels(*shop));
    EXPECT_EQ(ended, "ab玩!");
    EXPECT_EQ(clicks, std::vector<std::string>{"Shop"});
    EXPECT_EQ(navigation.focused(), nullptr);
    ended.clear();
    name->text.clear();
    navigation.Press(Pixels(name->gameObject()));
    navigation.Press(Pixels(*shop));
    EXPECT_EQ(ended, "");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Shop", "Shop"}));
}

// A check on ending the edit that opens a popup takes the press that left the field.
TEST_F(UiNavigationTest, APopupOpenedByLeavingAFieldTakesThePress) {
    name->onEndEdit.push_back([this](const std::string&) { dialog->Open(); });
    navigation.Press(Pixels(name->gameObject()));
    navigation.TypeText("ab");
    EXPECT_EQ(navigation.Press(Pixels(*help)), nullptr);
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(clicks, std::vector<std::string>{});
}

TEST_F(UiNavigationTest, AToggleFlipsByPressAndByReturn) {
    GameObject& sound = Node(root, "Sound", {300, 100});
    auto& toggle = sound.AddComponent<Toggle>();
    navigation.Press(Pixels(sound));
    EXPECT_TRUE(toggle.isOn);
    navigation.Focus(help);
    PressKey(Key::UpArrow);
    EXPECT_EQ(navigation.focused(), &sound);
    PressKey(Key::Return);
    EXPECT_FALSE(toggle.isOn);
}

TEST_F(UiNavigationTest, AResizedWindowKeepsTheLayoutAndWherePressesLand) {
    auto& scaler = root.AddComponent<CanvasScaler>();
    scaler.referenceResolution = Vec2(1920, 1080);
    auto& corner = play->GetComponent<RectTransform>()->anchorMin;
    corner = Vec2(1.0f, 0.0f);
    play->GetComponent<RectTransform>()->anchorMax = corner;
    play->GetComponent<RectTransform>()->anchoredPosition = Vec2(-150, 100);
    for (const Vec2 size : {Vec2(1280, 720), Vec2(2560, 1080), Vec2(800, 1200)}) {
        SCOPED_TRACE(size.x);
        Screen::SetSize(int(size.x), int(size.y));
        const float perPixel = canvas.unitsPerPixel();
        const UiRect r = play->GetComponent<RectTransform>()->WorldRect();
        EXPECT_NEAR(canvas.rect().size.x - r.center().x, 150.0f, 0.01f); // still 150 units from the right edge
        EXPECT_NEAR(r.center().y, 100.0f, 0.01f);
        clicks.clear();
        navigation.Press(r.center() / perPixel);
        EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    }
}

} // namespace
} // namespace engine
