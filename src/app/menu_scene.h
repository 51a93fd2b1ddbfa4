#pragma once

namespace game {

/// Registers the first scene "Logo" (application start and the logo) and the menu scene "Menu".
void RegisterMenuScenes();

} // namespace game
