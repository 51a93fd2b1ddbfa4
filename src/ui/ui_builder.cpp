/*
 * Makes UI objects for the screen and template builders. Node and Fill create an object with its
 * rect, Paint and Label add a component to an object that already exists, and the remaining
 * helpers combine these into texts, bars, buttons and popups. Each returns a reference, so the
 * caller can set further fields or add children.
 */
#include "ui/ui_builder.h"

#include "platform/core/world.h"
#include "platform/text/localization.h"
#include "platform/ui/bar.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ui::build {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;

GameObject& Node(engine::World& w, engine::Transform& parent, const char* name, const Rect& r) {
    GameObject& go = w.CreateObject(name, &parent);
    auto& rt = go.AddComponent<engine::RectTransform>();
    // With both anchors on one point the element does not stretch with its parent, and sizeDelta
    // is its actual size.
    rt.anchorMin = r.anchor;
    rt.anchorMax = r.anchor;
    rt.pivot = r.pivot;
    rt.anchoredPosition = r.position;
    rt.sizeDelta = r.size;
    return go;
}

GameObject& Fill(engine::World& w, engine::Transform& parent, const char* name) {
    GameObject& go = w.CreateObject(name, &parent);
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.anchorMin = Vec2(0.0f);
    rt.anchorMax = Vec2(1.0f);
    // With the anchors at opposite corners sizeDelta is a margin added to the parent's size, so
    // zero means an exact fit.
    rt.sizeDelta = Vec2(0.0f);
    return go;
}

// Adds a new Image on every call, so paint an object once and change the returned image
// afterwards.
engine::Image& Paint(GameObject& go, Vec4 colour, const char* sprite) {
    auto& image = go.AddComponent<engine::Image>();
    image.color = colour;
    image.sprite = sprite;
    return image;
}

engine::Text& Label(GameObject& go, std::string text, int size, Vec4 colour, bool shadow) {
    auto& t = go.AddComponent<engine::Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = colour;
    if (shadow) {
        go.AddComponent<engine::Shadow>();
    }
    return t;
}

engine::Text& TextNode(engine::World& w, engine::Transform& parent, const char* name, const Rect& r, std::string text,
                       int size, Vec4 colour) {
    return Label(Node(w, parent, name, r), std::move(text), size, colour);
}

// The fill is a child of the back and the Bar sits on the back, so switching off the bar's object
// hides both.
engine::Bar& MakeBar(engine::World& w, engine::Transform& parent, const char* name, const Rect& r, Vec4 colour) {
    GameObject& back = Node(w, parent, name, r);
    Paint(back, kSlot, "rounded");
    GameObject& fill = Fill(w, back.transform(), "Fill");
    engine::Image& image = Paint(fill, colour, "rounded");
    image.fillMethod = engine::FillMethod::Horizontal;
    auto& bar = back.AddComponent<engine::Bar>();
    bar.fill = &image;
    return bar;
}

engine::Button& MakeButton(engine::World& w, engine::Transform& parent, const char* name, const Rect& r, Vec4 colour,
                           const char* term, int fontSize, std::function<void()> onClick) {
    GameObject& go = Node(w, parent, name, r);
    Paint(go, colour, "rounded");
    auto& button = go.AddComponent<engine::Button>();
    // The handlers form a list, so a caller can append more to the returned button.
    button.onClick.push_back(std::move(onClick));
    // The caption gets its own stretched child over the painted face. Without a term no child is
    // made and fontSize is ignored.
    if (term) {
        Label(Fill(w, go.transform(), "Label"), engine::Localization::Get(term), fontSize);
    }
    return button;
}

engine::Popup& MakePopup(engine::World& w, engine::Transform& parent, const char* name, Vec2 size, const char* title) {
    GameObject& shade = Fill(w, parent, name);
    Paint(shade, kShade, "rect");
    // The panel must stay the first child of the shade, because BuildMatchScreen reaches it with
    // GetChild(0).
    GameObject& panel = Node(w, shade.transform(), "Panel", {.size = size});
    Paint(panel, kPanel, "rounded");
    // The title is 80 narrower than the panel, a margin of 40 on each side: 640 for a panel of
    // 720.
    TextNode(w, panel.transform(), "Title",
             {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .position = {0, -30}, .size = {size.x - 80, 90}},
             engine::Localization::Get(title), 64, kGold);
    auto& popup = shade.AddComponent<engine::Popup>();
    // Closed only after its own parts are in place; callers go on adding buttons to the inactive
    // panel.
    shade.SetActive(false);
    return popup;
}

} // namespace ui::build
