#pragma once

namespace engine {
class Popup;
class Transform;
class World;
} // namespace engine

namespace frontend {
class MainMenu;
}

namespace game {

/// The menu's settings: music and sound switches and the quality level.
engine::Popup& BuildSettingsPopup(engine::World& w, engine::Transform& top);
/// The help pages; a button on them replays the tutorial.
engine::Popup& BuildHelpPopup(engine::World& w, engine::Transform& top, frontend::MainMenu& menu);
/// The share screen in the player's language, with a button that shares the game's link.
engine::Popup& BuildSharePopup(engine::World& w, engine::Transform& top, frontend::MainMenu& menu);

} // namespace game
