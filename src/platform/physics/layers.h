#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// Every physics layer the game uses, by number (0 to 31). Which objects carry which layer is scene data;
/// which layers touch is the layer matrix (`data/physics_layers.json`).
namespace Layer {
inline constexpr int kDefault = 0;
/// Fighters' movement bodies (character controllers and the bots' body colliders).
inline constexpr int kFighter = 8;
/// Thrown weapons in flight.
inline constexpr int kProjectile = 9;
/// Ground, walls and props that never move.
inline constexpr int kStaticWorld = 10;
/// Weapon pickups lying on the map.
inline constexpr int kItem = 11;
/// Energy orbs in flight after bursting out of a dying fighter.
inline constexpr int kFreeOrb = 12;
/// Fighters' hit zones, each a child of a fighter's root object.
inline constexpr int kHitZone = 13;
/// Energy orbs lying on the ground, where the bots look for them.
inline constexpr int kRestingOrb = 14;

inline constexpr int kCount = 32;
} // namespace Layer

/// Bit mask selecting one layer, for queries: LayerMask(Layer::kItem) == 2048.
constexpr uint32_t LayerMask(int layer) {
    return layer >= 0 && layer < Layer::kCount ? 1u << layer : 0u;
}

/// Mask selecting every layer.
inline constexpr uint32_t kAllLayers = 0xffffffffu;

/// Name of a layer as written in data files ("Fighter"), or an empty view for an unnamed layer.
std::string_view LayerName(int layer);
/// Layer number of a name from a data file, or -1 when no layer has that name.
int LayerFromName(std::string_view name);

} // namespace engine
