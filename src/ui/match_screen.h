#pragma once

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace ui {

/// Highest fighter level: one ammunition slot per level on the match screen.
inline constexpr int kMaxLevel = 5;

/// Which end screen lines the match screen carries.
enum class MatchMode { Arena, Survival, Online };

/// Builds the whole match screen (canvas, meters, clock, leaderboard, kill feed, floating labels, popups,
/// on-screen controls, the "UI" pool) with its CommonInterface wired, laid out for a landscape phone.
engine::GameObject& BuildMatchScreen(engine::World& world, MatchMode mode);

/// Registers "Match Screen Arena", "Match Screen Survival", "Match Screen Online" and the templates they use ("Leaderboard Item", "Kill Info", "Client Hud") with
/// the resources. Call once at start-up; registering again replaces them.
void RegisterMatchScreenTemplates();

} // namespace ui
