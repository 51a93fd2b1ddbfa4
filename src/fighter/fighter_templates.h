#pragma once

namespace fighter {

/// Registers the fighter templates: "Owner" (the local player offline) and "Proxy" (an offline bot).
void RegisterFighterTemplates();

} // namespace fighter
