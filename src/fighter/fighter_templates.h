#pragma once

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace fighter {

/// Adds a fighter's input source to its root while the fighter is built.
using AddInput = void (*)(engine::GameObject& root);

/// A fighter root: movement body, input source (added by `addInput`), motor and the fighter itself, with
/// its hit body and the point shots start from. A `bot` moves by a navigation agent and a capsule; the local
/// player by its character controller. The hero model is added by whoever builds the roster.
engine::GameObject& BuildFighter(engine::World& w, bool bot, AddInput addInput);

/// Registers the fighter template "Owner" (the local player offline) and the rage material.
void RegisterFighterTemplates();

} // namespace fighter
