#pragma once

namespace engine {
class Transform;
class World;
} // namespace engine

namespace frontend {
class MainMenu;
}

namespace game {

/// The menu's tutorial: the pool and match manager its demo fighters throw through, the two demo fighters
/// on their own floor beside the stage, the tutorial camera and the guide popup over the menu canvas `top`.
void BuildTutorial(engine::World& w, engine::Transform& top, frontend::MainMenu& menu);

} // namespace game
