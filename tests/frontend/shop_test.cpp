/*
 * Checks the shop from the layout of a single card up to buying, choosing and sharing in the real
 * menu scene. The card test calls LayoutCard directly, with no world. The others load the menu,
 * open the shop and act on its cards, then compare the profile, the menu's data and what the card
 * shows, which have to change together. Values a test needs in the profile are stored before
 * LoadMenu, and the cards exist only once the opening, spread over many frames, has finished.
 */
#include "menu_fixture.h"

#include "frontend/hero_selector.h"
#include "frontend/model_hud.h"
#include "frontend/share_controller.h"
#include "platform/anim/animator.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/services/share_service.h"
#include "platform/text/localization.h"
#include "platform/ui/bar.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/number_effect.h"

namespace frontend {
namespace {

using match::ToolKit;
using menutest::MenuFixture;
using Panel = CardLayout::Panel;

TEST(ShopTest, CardVariants) {
    using engine::Localization;
    // Builds a hero from its defaults and lets the row set only the fields it is about.
    const auto hero = [](auto set) {
        ModelData h;
        set(h);
        return h;
    };
    struct Case {
        const char* what;
        ModelData hero;
        bool unlocked;
        bool selected;
        Panel panel;
        std::string content;
    };
    // Rows with two conditions fix the precedence: sharing wins over a kill task, and so does a
    // price. Only tasks done in a single match fill content; the other panels leave it empty.
    const Case cases[] = {
        {"owned, chosen", hero([](ModelData& h) { h.price = 500; }), true, true, Panel::Select, ""},
        {"for sale", hero([](ModelData& h) { h.price = 500; }), false, false, Panel::Buy, ""},
        {"single-match kills", hero([](ModelData& h) { h.requiredKills = 10; }), false, false, Panel::Task,
         Localization::Format("Task_Kills", 10)},
        {"single-match score", hero([](ModelData& h) { h.requiredScore = 3000; }), false, false, Panel::Task,
         Localization::Format("Task_Score", 3000)},
        {"single-match time", hero([](ModelData& h) { h.requiredTime = 180; }), false, false, Panel::Task,
         Localization::Format("Task_Survive", 180)},
        {"total kills", hero([](ModelData& h) { h.requiredTotalKills = 100; }), false, false, Panel::TotalKills, ""},
        {"share", hero([](ModelData& h) { h.requiredShare = 1, h.requiredKills = 5; }), false, false, Panel::Share, ""},
        {"price and task", hero([](ModelData& h) { h.price = 8000, h.requiredKills = 30; }), false, false, Panel::Buy,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument is the total number of kills so far, which only the total-kills panel
        // turns into progress.
        const CardLayout card = LayoutCard(c.hero, c.unlocked, c.selected, 1000, 25);
        EXPECT_EQ(card.panel, c.panel);
        EXPECT_EQ(card.content, c.content);
        EXPECT_EQ(card.chosen, c.selected);
    }
    ModelData total;
    total.requiredTotalKills = 100;
    const CardLayout progress = LayoutCard(total, false, false, 0, 25);
    // 25 kills of the 100 required fill a quarter of the bar.
    EXPECT_EQ(progress.progress2, "25/100");
    EXPECT_FLOAT_EQ(progress.bar2, 0.25f);
    EXPECT_EQ(progress.content2, engine::Localization::Format("Task_TotalKills", 100));
}

// Opens the shop for the tests below. LoadMenu has to come first, because OpenShop works on
// MainMenu::Instance.
class ShopFixture : public MenuFixture {
protected:
    /// Opens the shop and steps until its popup shows; the first time this builds every hero.
    MainMenu& OpenShop() {
        MainMenu& menu = *MainMenu::Instance;
        menu.Shop();
        // The cap makes a shop that never opens fail the test instead of hanging it.
        for (int frame = 0; frame < 600 && !menu.shopPopup->isOpen(); ++frame) {
            world->Step();
        }
        // An EXPECT, since gtest's ASSERT returns without a value and cannot be used in a function
        // that returns one.
        EXPECT_TRUE(menu.shopPopup->isOpen());
        return menu;
    }
};

TEST_F(ShopFixture, FirstOpeningBuildsOneHeroAFrameAndTheSecondBuildsNothing) {
    MainMenu& menu = LoadMenu();
    menu.Shop();
    size_t before = 0;
    for (int frame = 0; frame < 600 && !menu.shopPopup->isOpen(); ++frame) {
        world->Step();
        // A frame may add one card or none, but never two: the building is spread out so that no
        // single frame carries all of it.
        EXPECT_LE(menu.hudList.size(), before + 1);
        before = menu.hudList.size();
    }
    ASSERT_EQ(menu.hudList.size(), 21u);
    EXPECT_EQ(menu.selector->items.size(), 21u);
    // A fresh profile has hero 0 selected, so the first card is the chosen one.
    EXPECT_EQ(menu.lastSelected, menu.hudList[0]);
    EXPECT_FALSE(Visible("TransitionCanvas"));

    // Cards follow their models on screen: the centred hero's card is in the middle, one far down the row
    // is off screen and hidden.
    world->Step();
    const ModelHud& centred = *menu.hudList[0];
    ASSERT_TRUE(centred.root->activeSelf());
    // Zero is the middle of the row; the tolerance of one unit allows for rounding in the
    // projection from the model to the screen.
    EXPECT_NEAR(centred.GetComponent<engine::RectTransform>()->anchoredPosition.x, 0.0f, 1.0f);
    EXPECT_GT(centred.GetComponent<engine::RectTransform>()->anchoredPosition.y, 0.0f);
    EXPECT_FALSE(menu.hudList[20]->root->activeSelf());

    menu.Menu();
    EXPECT_FALSE(Visible("Shop Heroes"));
    // Gives the return to the menu a frame to finish before the objects are counted.
    world->Step();
    const size_t objects = world->objectCount();
    OpenShop();
    EXPECT_EQ(menu.hudList.size(), 21u);
    // An unchanged count shows that the heroes were hidden and shown again, not destroyed and
    // rebuilt, which the number of cards alone would not prove.
    EXPECT_EQ(world->objectCount(), objects);
    EXPECT_TRUE(Visible("Shop Heroes"));
}

TEST_F(ShopFixture, BuyAtBalanceBelowEqualAndAbovePrice) {
    // Hero 1 of the shipped roster costs 500; hero 2 costs 800.
    struct Case {
        int32_t money;
        bool bought;
        int32_t left;
    };
    // One coin short changes nothing, the exact price is enough and leaves 0, and 900 leaves 400.
    for (const Case& c : {Case{499, false, 499}, Case{500, true, 0}, Case{900, true, 400}}) {
        SCOPED_TRACE(testing::Message() << "money " << c.money);
        // SetUp runs once for the whole test, so each pass has to clear what the last one bought.
        // The toolkit is not reset: a skill level of 1, not 2, in the last pass shows that levels
        // are worked out anew and do not add up.
        menutest::ClearProfile();
        Profile::SetInt("money", c.money);
        LoadMenu();
        MainMenu& menu = OpenShop();
        ModelHud& card = *menu.hudList[1];
        // The colour is decided when the shop opens, before any purchase, and a balance equal to
        // the price counts as affordable.
        EXPECT_EQ(card.priceLabel->color, c.money >= 500 ? ModelHud::kAffordable : ModelHud::kTooDear);
        card.Buy();
        EXPECT_EQ(Profile::GetInt("money"), c.left);
        EXPECT_EQ(menu.data[1].unlocked, c.bought);
        EXPECT_EQ(Profile::GetList()[1], c.bought ? 1 : 0);
        // Buying also selects the hero; a refused purchase leaves hero 0 selected.
        EXPECT_EQ(Profile::GetInt("selected"), c.bought ? 1 : 0);
        EXPECT_EQ(menu.lastSelected == &card, c.bought);
        EXPECT_EQ(card.select->gameObject().activeSelf(), c.bought);
        EXPECT_EQ(card.buy->gameObject().activeSelf(), !c.bought);
        // The target is the amount the display is heading for, so it can be checked without
        // waiting for the number to get there.
        EXPECT_EQ(menu.money->target, float(c.left));
        // Skill 4 comes with hero 1.
        EXPECT_EQ(ToolKit::skill4Level, c.bought ? 1 : 0);
        // The other prices follow the new balance.
        EXPECT_EQ(menu.hudList[2]->priceLabel->color, c.left >= 800 ? ModelHud::kAffordable : ModelHud::kTooDear);
    }
}

TEST_F(ShopFixture, SelectingStoresTheHeroAndTheMenuShowsIt) {
    std::vector<int32_t> list(21, 0);
    // Heroes 0 and 2 are owned. The list is stored before the menu loads, so the cards are built
    // with hero 2 already unlocked.
    list[0] = list[2] = 1;
    Profile::SetList(list);
    LoadMenu();
    MainMenu& menu = OpenShop();
    ModelHud& second = *menu.hudList[2];
    second.Select();
    EXPECT_EQ(Profile::GetInt("selected"), 2);
    EXPECT_TRUE(second.on->activeSelf());
    EXPECT_FALSE(menu.hudList[0]->on->activeSelf());
    // No frame has been stepped since Select, so the trigger is still set and can be read as a
    // bool.
    EXPECT_TRUE(second.animator->GetBool("Attack"));
    // The one already chosen does not attack again.
    second.animator->ResetTrigger("Attack");
    second.Select();
    EXPECT_FALSE(second.animator->GetBool("Attack"));

    // The selector centres a hero: it alone runs.
    menu.selector->Select(2);
    EXPECT_TRUE(second.animator->GetBool("Run"));
    EXPECT_FALSE(menu.hudList[0]->animator->GetBool("Run"));

    // Owning hero 2 brought a new skill's window up; while it is over the shop, a push is its own.
    auto& pad = engine::InputSystem::Of(*world).AddDevice<engine::ScriptedInput>();
    // The check below proves something only while this window is open, so the test stops if it is
    // not.
    ASSERT_TRUE(menu.newSkillPopup->isOpen());
    pad.SetAxis("Horizontal", 1.0f);
    world->Step();
    EXPECT_EQ(menu.selector->index(), 2);
    // The stick is let go for a frame before the window closes, so the next push counts as a new
    // one.
    pad.SetAxis("Horizontal", 0.0f);
    world->Step();
    menu.newSkillPopup->Close();

    // A push to the right steps one hero, however long it is held.
    pad.SetAxis("Horizontal", 1.0f);
    world->Step();
    world->Step();
    // Two frames with the stick held moved from 2 to 3 and not on to 4: the selector acts on the
    // change, not on the held value.
    EXPECT_EQ(menu.selector->index(), 3);
    pad.SetAxis("Horizontal", 0.0f);
    world->Step();
    pad.SetAxis("Horizontal", -1.0f);
    world->Step();
    EXPECT_EQ(menu.selector->index(), 2);

    menu.Menu();
    // The menu shows the chosen hero 2, although the shop opened with hero 0 selected.
    EXPECT_EQ(menu.avatar->name, "Model 2");
}

TEST_F(ShopFixture, SharingUnlocksTheHeroAfterTheLoadingPopup) {
    LoadMenu();
    MainMenu& menu = OpenShop();
    ModelHud& thief = *menu.hudList[4]; // unlocked by sharing
    // task3 is the panel a hero unlocked by sharing shows in place of a price.
    ASSERT_TRUE(thief.task3->activeSelf());
    const int32_t money = Profile::GetInt("money");
    const size_t shares = engine::ShareService::shared().size();
    thief.GetComponent<ShareController>()->Open_Share();
    EXPECT_TRUE(menu.loadingPopup->isOpen());
    // The call only starts the share: the hero stays locked while the loading popup is up.
    EXPECT_FALSE(menu.data[4].unlocked);
    for (int frame = 0; frame < 120 && menu.loadingPopup->isOpen(); ++frame) {
        world->Step();
    }
    EXPECT_FALSE(menu.loadingPopup->isOpen());
    // Exactly one share was sent, however many frames the popup stayed open.
    ASSERT_EQ(engine::ShareService::shared().size(), shares + 1);
    EXPECT_NE(engine::ShareService::shared().back().find(menu.shareUrl), std::string::npos);
    EXPECT_TRUE(menu.data[4].unlocked);
    EXPECT_EQ(Profile::GetList()[4], 1);
    // Sharing costs no coins, but it selects the hero just as buying does.
    EXPECT_EQ(Profile::GetInt("money"), money);
    EXPECT_EQ(Profile::GetInt("selected"), 4);
    EXPECT_FALSE(thief.task3->activeSelf());
}

} // namespace
} // namespace frontend
