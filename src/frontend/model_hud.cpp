/*
 * Runs one hero's card in the shop: what it offers, where it floats, and what its buttons do.
 * LayoutCard decides the panel and its texts from plain values, and Apply puts that decision on
 * the widgets. MainMenu builds the card and calls Init, after which LateUpdate keeps it over its
 * model. Buy and ShareSuccess both end in Unlock, which stores the ownership, refreshes the skills
 * and selects the hero. The cards share the menu's `lastSelected`, so that choosing one can switch
 * off the one before.
 */
#include "frontend/model_hud.h"

#include "frontend/main_menu.h"
#include "frontend/profile.h"
#include "match/tool_kit.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/text/format.h"
#include "platform/text/localization.h"
#include "platform/ui/bar.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_navigation.h"
#include "ui/number_effect.h"

namespace frontend {

// The first matching case wins: owned, for sale, share, single-match task, total kills. A locked
// hero with a price of 500 and a share requirement therefore shows Buy, and 300 coins leave it not
// affordable.
CardLayout LayoutCard(const ModelData& hero, bool unlocked, bool selected, int32_t money, int32_t kills) {
    using engine::Localization;
    CardLayout card;
    if (unlocked) {
        card.panel = CardLayout::Panel::Select;
        card.chosen = selected;
    } else if (hero.price > 0) {
        card.panel = CardLayout::Panel::Buy;
        card.affordable = money >= hero.price;
    } else if (hero.requiredShare > 0) {
        card.panel = CardLayout::Panel::Share;
    } else if (hero.requiredTotalKills <= 0) {
        card.panel = CardLayout::Panel::Task;
        // One task is shown at most, kills before score before time; with none set, the text stays
        // empty.
        if (hero.requiredKills > 0) {
            card.content = Localization::Format("Task_Kills", hero.requiredKills);
        } else if (hero.requiredScore > 0) {
            card.content = Localization::Format("Task_Score", hero.requiredScore);
        } else if (hero.requiredTime > 0) {
            card.content = Localization::Format("Task_Survive", hero.requiredTime);
        }
    } else {
        card.panel = CardLayout::Panel::TotalKills;
        card.content2 = Localization::Format("Task_TotalKills", hero.requiredTotalKills);
        card.progress2 = engine::FormatText("{0}/{1}", kills, hero.requiredTotalKills);
        // The divisor is above 0 in this branch. 30 kills of 120 give the text 30/120 and a bar of
        // 0.25.
        card.bar2 = float(kills) / float(hero.requiredTotalKills);
    }
    return card;
}

// Must run before the card is used: it sets the model, the animator, the camera and the roster
// index that the other methods rely on.
void ModelHud::Init(engine::Transform& model, int index, bool selected, const ModelData& hero, int32_t money,
                    int32_t kills) {
    MainMenu* menu = MainMenu::Instance;
    cam = menu ? menu->cam : nullptr;
    if (menu && menu->hudRoot) {
        transform().SetParent(menu->hudRoot, false);
    }
    target = &model.gameObject();
    animator = model.gameObject().GetComponent<engine::Animator>();
    id = index;
    if (nameLabel) {
        nameLabel->text = engine::Localization::Get(hero.name);
    }
    if (selected && menu) {
        // Records the stored choice without calling Select, so building the shop writes nothing to
        // the profile and plays no attack.
        menu->lastSelected = this;
    }
    if (priceLabel) {
        priceLabel->text = engine::FormatText("{0:n0}", hero.price);
    }
    Apply(LayoutCard(hero, hero.unlocked, selected, money, kills));

    // The badge of the skill the hero adds; a hero with none keeps its name line centred.
    if (skills[0]) {
        skills[0]->SetActive(false);
    }
    if (hero.skillType < 1) {
        if (skillBorder) {
            skillBorder->SetActive(false);
        }
        if (nameT) {
            nameT->SetLocalPosition(engine::Vec3(0.0f));
        }
    } else {
        // Skill types count from 1 and the badges from 0: type 3 lights `skills[2]`. The size
        // check covers a type beyond the badges the card has.
        if (hero.skillType <= int(skills.size()) && skills[size_t(hero.skillType - 1)]) {
            skills[size_t(hero.skillType - 1)]->SetActive(true);
        }
        if (skillBorder) {
            skillBorder->SetActive(true);
        }
    }
}

// Sets the visibility of all five panels on each call, so the panel shown before goes away by
// itself. Widgets that are not assigned are skipped.
void ModelHud::Apply(const CardLayout& card) {
    using Panel = CardLayout::Panel;
    const auto show = [](engine::GameObject* go, bool visible) {
        if (go) {
            go->SetActive(visible);
        }
    };
    show(select ? &select->gameObject() : nullptr, card.panel == Panel::Select);
    show(buy ? &buy->gameObject() : nullptr, card.panel == Panel::Buy);
    show(task, card.panel == Panel::Task);
    show(task2, card.panel == Panel::TotalKills);
    show(task3, card.panel == Panel::Share);
    if (card.panel == Panel::Select) {
        show(on, card.chosen);
        show(off, !card.chosen);
    }
    if (card.panel == Panel::Buy && priceLabel) {
        priceLabel->color = card.affordable ? kAffordable : kTooDear;
    }
    if (card.panel == Panel::Task && content) {
        content->text = card.content;
    }
    if (card.panel == Panel::TotalKills) {
        if (content2) {
            content2->text = card.content2;
        }
        if (progress2) {
            progress2->text = card.progress2;
        }
        if (bar2) {
            bar2->value = card.bar2;
        }
    }
}

void ModelHud::Start() {
    StartRoutine("FaceCamera", FaceCamera());
}

// The model turns to the camera a frame after its card starts, once the shop has placed it.
engine::Routine ModelHud::FaceCamera() {
    co_await engine::NextFrame();
    if (engine::GameObject* model = target.Get()) {
        model->transform().SetLocalRotation(engine::Euler(0.0f, 200.0f, 0.0f));
    }
}

// Projects a point `targetHeight` above the model into the viewport, where the screen spans 0 to 1
// on both axes. The card is hidden when that point is outside, or when the model or camera is
// missing.
void ModelHud::LateUpdate() {
    engine::GameObject* model = target.Get();
    if (!root) {
        return;
    }
    if (!model || !cam) {
        root->SetActive(false);
        return;
    }
    const engine::Transform& t = model->transform();
    const engine::Vec3 v = cam->WorldToViewportPoint(t.position() + engine::kUp * targetHeight);
    if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) {
        root->SetActive(false);
        return;
    }
    root->SetActive(true);
    const MainMenu* menu = MainMenu::Instance;
    const engine::Vec2 r = menu && menu->cs ? menu->cs->referenceResolution : engine::Vec2(1920, 1080);
    // The lower bound of 1 avoids a division by zero when the screen reports no height.
    const float aspect = float(engine::Screen::width()) / float(std::max(1, engine::Screen::height()));
    const float scale = t.localScale().x;
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        // Measured from the centre of the screen, with the width derived from the reference height
        // and the real aspect. At 1920 by 1080 and a reference height of 1080, v.x = 0.75 gives
        // 0.25 * 1080 * 1.778, about 480. The offset follows the model's scale, as the card does
        // below.
        rect->anchoredPosition = engine::Vec2((v.x - 0.5f) * r.y * aspect, (v.y - 0.5f) * r.y + offset * scale);
    }
    transform().SetLocalScale(t.localScale());
}

// MainMenu::OnSelect calls this on every card with the same object, so the centred model starts
// running and the others stop.
void ModelHud::OnCenter(const engine::GameObject* item) {
    if (animator) {
        animator->SetBool("Run", item == target.Get());
    }
}

void ModelHud::Select() {
    MainMenu* menu = MainMenu::Instance;
    // Choosing the current hero again does nothing, so the attack is not replayed.
    if (!menu || menu->lastSelected == this) {
        return;
    }
    Profile::SetInt("selected", id);
    if (on) {
        on->SetActive(true);
    }
    if (off) {
        off->SetActive(false);
    }
    if (menu->lastSelected) {
        // The earlier card has to be switched off before `lastSelected` is overwritten, as that is
        // the only link to it here.
        menu->lastSelected->Deselect();
    }
    menu->lastSelected = this;
    if (animator) {
        animator->SetTrigger("Attack");
    }
}

void ModelHud::Deselect() {
    if (on) {
        on->SetActive(false);
    }
    if (off) {
        off->SetActive(true);
    }
}

void ModelHud::Buy() {
    MainMenu* menu = MainMenu::Instance;
    // A negative id turns into a huge size_t and fails this check as well.
    if (!menu || size_t(id) >= menu->data.size()) {
        return;
    }
    ModelData& hero = menu->data[size_t(id)];
    int32_t money = Profile::GetInt("money");
    // Tests the stored balance, not the colour on the card. With 500 coins and a price of 300 the
    // purchase goes through and 200 are stored.
    if (money < hero.price) {
        return;
    }
    hero.unlocked = true;
    money -= hero.price;
    Profile::SetInt("money", money);
    engine::Analytics::CoinLoss("Buy Hero", "Money", hero.price, money);
    if (menu->money) {
        menu->money->Excute(float(money));
    }
    // A key press that bought the hero leaves the focus on the Select that takes Buy's place.
    engine::UiNavigation& navigation = engine::UiNavigation::Of(gameObject().world());
    // Read before Unlock, which hides the Buy button.
    const bool focused = buy && navigation.focused() == &buy->gameObject();
    Unlock();
    if (focused && select) {
        navigation.Focus(&select->gameObject());
    }
    // Needs the new balance in the profile: after 500 coins drop to 200, another hero at 250 turns
    // to the too-dear colour.
    menu->UpdatePrice();
    if (menu->buyAudio) {
        menu->buyAudio->Play();
    }
}

// Unlocks like Buy but takes no coins, so the prices need no new colours.
void ModelHud::ShareSuccess() {
    MainMenu* menu = MainMenu::Instance;
    if (!menu || size_t(id) >= menu->data.size()) {
        return;
    }
    menu->data[size_t(id)].unlocked = true;
    Unlock();
    if (menu->buyAudio) {
        menu->buyAudio->Play();
    }
}

// What every unlock in the shop shares: the stored list, the skills, the card turned to Select, chosen.
void ModelHud::Unlock() {
    // Dereferenced without a test; both callers have already checked the instance and the id.
    MainMenu& menu = *MainMenu::Instance;
    std::vector<int32_t>& list = match::ToolKit::list;
    if (size_t(id) >= list.size()) {
        // Fills the gap with 0, not owned: a list of 3 and id 4 grow it to 5, and index 3 stays
        // locked.
        list.resize(size_t(id) + 1, 0);
    }
    list[size_t(id)] = 1;
    Profile::SetList(list);
    // Runs after the list is changed, since the levels come from it, and before the display, which
    // reads the stored levels.
    menu.UpdateSkills();
    menu.UpdateSkillsDisplay();
    Apply(CardLayout{}); // owned now: Select, not yet chosen
    // Has to come after Apply, which shows the card as not chosen; Select then turns it to chosen.
    Select();
}

// Heroes that are not for sale are left alone. A price equal to the balance counts as affordable,
// as in LayoutCard.
void ModelHud::UpdatePrice(int32_t price, int32_t money) {
    if (price <= 0 || !priceLabel) {
        return;
    }
    priceLabel->color = price <= money ? kAffordable : kTooDear;
}

} // namespace frontend
