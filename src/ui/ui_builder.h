#pragma once

#include "platform/core/math.h"

#include <functional>
#include <string>

namespace engine {
class Bar;
class Button;
class GameObject;
class Image;
class Popup;
class Text;
class Transform;
class World;
} // namespace engine

namespace ui::build {

// Building blocks of the match screen's templates. Everything is made under a parent as a UI object with a
// rect transform; sizes and positions are canvas units of a 1920 x 1080 reference screen.

// Palette of the match screen.
inline const engine::Vec4 kPanel{0.05f, 0.07f, 0.12f, 0.72f};
inline const engine::Vec4 kSlot{0.10f, 0.12f, 0.18f, 0.85f};
inline const engine::Vec4 kEnergy{0.25f, 0.85f, 1.00f, 1.0f};
inline const engine::Vec4 kRage{1.00f, 0.45f, 0.10f, 1.0f};
inline const engine::Vec4 kRageFull{1.00f, 0.15f, 0.10f, 1.0f};
inline const engine::Vec4 kRoll{0.55f, 1.00f, 0.45f, 1.0f};
inline const engine::Vec4 kGold{1.00f, 0.82f, 0.20f, 1.0f};
inline const engine::Vec4 kWhite{1.0f};
inline const engine::Vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
inline const engine::Vec4 kButton{0.16f, 0.55f, 0.95f, 1.0f};
inline const engine::Vec4 kVideoButton{0.95f, 0.55f, 0.10f, 1.0f};

/// A fixed-size element pinned to a point of its parent (anchor min = max).
struct Rect {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position{0.0f};
    engine::Vec2 size{100.0f};
};

engine::GameObject& Node(engine::World& w, engine::Transform& parent, const char* name, const Rect& r);
/// Stretches over the whole parent.
engine::GameObject& Fill(engine::World& w, engine::Transform& parent, const char* name);
/// Sprites are the renderer's built-in shapes ("rounded", "circle", "star"; empty: a plain rectangle).
engine::Image& Paint(engine::GameObject& go, engine::Vec4 colour, const char* sprite = "");
/// A text with a drop shadow unless told otherwise.
engine::Text& Label(engine::GameObject& go, std::string text, int size, engine::Vec4 colour = kWhite,
                    bool shadow = true);
engine::Text& TextNode(engine::World& w, engine::Transform& parent, const char* name, const Rect& r, std::string text,
                       int size, engine::Vec4 colour = kWhite);
/// A bar with a dark back and a horizontally filled front.
engine::Bar& MakeBar(engine::World& w, engine::Transform& parent, const char* name, const Rect& r, engine::Vec4 colour);
/// A button with a caption from a term (none when `term` is null).
engine::Button& MakeButton(engine::World& w, engine::Transform& parent, const char* name, const Rect& r,
                           engine::Vec4 colour, const char* term, int fontSize, std::function<void()> onClick);
/// A closed popup: a shade over the screen with a titled panel, its first child.
engine::Popup& MakePopup(engine::World& w, engine::Transform& parent, const char* name, engine::Vec2 size,
                         const char* title);

} // namespace ui::build
