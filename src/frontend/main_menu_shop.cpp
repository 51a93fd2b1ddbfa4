// The menu's hero shop: the fade into it, the heroes and their cards built once, the selector and prices.
#include "fighter/player_model.h"
#include "frontend/hero_selector.h"
#include "frontend/main_menu.h"
#include "frontend/model_hud.h"
#include "frontend/profile.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_hit_test.h"

#include <algorithm>

namespace frontend {
namespace {

// Drawn over every other canvas of the menu.
constexpr int kTransitionSortOrder = 1000;

// Builds two objects, a canvas and a "Fade" image under it, both anchored from 0 to 1 so they
// stretch over their whole parent. The caller gets only the image, reaches the canvas through its
// parent, and has to destroy that canvas when the fade is over.
engine::Image& BuildTransition(engine::World& w, engine::Vec4 colour) {
    engine::GameObject& canvas = w.CreateObject("TransitionCanvas");
    auto& rect = canvas.AddComponent<engine::RectTransform>();
    rect.anchorMin = engine::Vec2(0.0f);
    rect.anchorMax = engine::Vec2(1.0f);
    canvas.AddComponent<engine::Canvas>().sortOrder = kTransitionSortOrder;
    engine::GameObject& fill = w.CreateObject("Fade", &canvas.transform());
    auto& fillRect = fill.AddComponent<engine::RectTransform>();
    fillRect.anchorMin = engine::Vec2(0.0f);
    fillRect.anchorMax = engine::Vec2(1.0f);
    auto& image = fill.AddComponent<engine::Image>();
    // Only the red, green and blue of the colour are used; alpha starts at 0, so the overlay is
    // invisible until ShopRoutine raises it.
    image.color = engine::Vec4(engine::Vec3(colour), 0.0f);
    return image;
}

// Walks the tree depth first, a parent before its children. An inactive object ends its branch, so
// the buttons on a card's hidden panels are not collected.
void CollectControls(engine::GameObject& go, std::vector<engine::GameObject*>& out) {
    if (!go.activeInHierarchy()) {
        return;
    }
    if (engine::IsUiControl(go)) {
        out.push_back(&go);
    }
    for (engine::Transform* child : go.transform().children()) {
        CollectControls(child->gameObject(), out);
    }
}

} // namespace

// The badge is cleared at once, while the change of view runs over many frames in ShopRoutine.
// That routine begins with a wait, so the skills screen is refreshed before the menu popup closes.
void MainMenu::Shop() {
    Profile::SetInt("message", 0);
    if (activeMessage) {
        activeMessage->SetActive(false);
    }
    StartRoutine("ShopRoutine", ShopRoutine());
    UpdateSkillsDisplay();
}

engine::Routine MainMenu::ShopRoutine() {
    co_await engine::EndOfFrame();
    if (menuPopup) {
        menuPopup->Close();
    }
    if (cam && t2) {
        cam->transform().SetPositionAndRotation(t2->position(), t2->rotation());
    }
    engine::World& w = gameObject().world();
    engine::Image& fade = BuildTransition(w, fadeColor);
    engine::GameObject& overlay = fade.transform().parent()->gameObject();
    const float half = duration * 0.5f;
    // Each half of the fade takes half of `duration`: with 1 second, alpha is 0.5 after 0.25
    // seconds. A duration of 0 skips both loops, so time is never divided by zero.
    for (float time = 0.0f; time < half; time += w.deltaTime()) {
        fade.color.w = std::clamp(time / half, 0.0f, 1.0f);
        co_await engine::EndOfFrame();
    }
    fade.color.w = 1.0f;
    if (!selectorInitialized) {
        // Set before the building starts, because the loop below gives up control after each hero;
        // a second run of the routine in between must not build the heroes again.
        selectorInitialized = true;
        for (size_t i = 0; i < data.size(); ++i) {
            BuildShopHero(i);
            // One hero per frame spreads the cost of instantiating while the overlay is opaque.
            co_await engine::EndOfFrame();
        }
        if (selector) {
            // Has to follow the loop, which fills the selector's `items`.
            selector->Initialise(Profile::GetInt("selected"));
        }
    }
    for (float time = 0.0f; time < half; time += w.deltaTime()) {
        fade.color.w = 1.0f - std::clamp(time / half, 0.0f, 1.0f);
        co_await engine::EndOfFrame();
    }
    fade.color.w = 0.0f;
    co_await engine::EndOfFrame();
    // The overlay is the canvas, so the fade image below it goes too; `fade` must not be used
    // after this.
    w.Destroy(overlay);
    if (selectorRoot) {
        selectorRoot->gameObject().SetActive(true);
    }
    if (hudRoot) {
        hudRoot->gameObject().SetActive(true);
    }
    if (shopPopup) {
        shopPopup->Open();
    }
}

// Needs the model template, the selector root and the card prefab; if one is absent the hero is
// skipped and the loop in ShopRoutine goes on.
void MainMenu::BuildShopHero(size_t index) {
    const ModelData& hero = data[index];
    const engine::Template* model = engine::Resources::Load(hero.modelName);
    if (!model || !selectorRoot || !hudPrefab) {
        return;
    }
    engine::World& w = gameObject().world();
    engine::GameObject& go = engine::Instantiate(w, *model, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), selectorRoot);
    go.transform().SetLocalPosition(engine::Vec3(0.0f));
    // A first pose only: the card's FaceCamera later sets the yaw to 200 degrees.
    go.transform().SetLocalRotation(engine::Euler(0.0f, 210.0f, 0.0f));
    if (auto* look = go.GetComponent<fighter::PlayerModel>()) {
        look->isMenu = true;
        if (auto* animator = go.GetComponent<engine::Animator>()) {
            animator->SetController(look->female ? animFemale : anim);
        }
    }
    // Created without a parent; ModelHud::Init moves the card under `hudRoot`.
    engine::GameObject& cardObject = engine::Instantiate(w, hudPrefab, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0));
    ModelHud* card = cardObject.GetComponent<ModelHud>();
    if (!card) {
        return;
    }
    const int32_t selected = Profile::GetInt("selected");
    card->Init(go.transform(), int(index), int32_t(index) == selected, hero, Profile::GetInt("money"),
               Profile::GetInt("kills"));
    // The card and its model are added one after the other, so `hudList` and the selector's items
    // keep the same order.
    hudList.push_back(card);
    if (selector) {
        selector->items.push_back(&go);
    }
}

void MainMenu::UpdatePrice() {
    const int32_t balance = Profile::GetInt("money");
    for (ModelHud* card : hudList) {
        // Looks the price up by the card's roster index, not its place in `hudList`, since skipped
        // heroes make the two differ.
        card->UpdatePrice(data[size_t(card->id)].price, balance);
    }
}

void MainMenu::OnSelect() {
    const engine::GameObject* centred = selector ? selector->selected() : nullptr;
    for (ModelHud* card : hudList) {
        card->OnCenter(centred);
    }
}

std::vector<engine::GameObject*> MainMenu::CentredCardControls() const {
    std::vector<engine::GameObject*> controls;
    const engine::GameObject* centred = selector ? selector->selected() : nullptr;
    for (ModelHud* card : hudList) {
        // The null check matters: with nothing centred, a card whose model is gone would otherwise
        // match.
        if (centred && card->target.Get() == centred) {
            CollectControls(card->gameObject(), controls);
        }
    }
    return controls;
}

void MainMenu::Slide(bool on) {
    // Stored before the selector is checked, so the flag is kept even without one.
    slide = on;
    if (selector) {
        selector->dragEnabled = on;
    }
}

} // namespace frontend
