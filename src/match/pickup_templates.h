#pragma once

namespace match {

/// Registers the pooled templates of the match: "Item", "Energy", "PlayerEnergy", "Stone", "Projectile".
void RegisterPickupTemplates();

} // namespace match
