#pragma once

namespace online {

/// Registers the networked templates: the fighters "Owner_Online" and "Proxy_Online" (the offline fighters
/// with a network identity, the transform stream and `CharacterOnline`) and the online pickups "Item_Spawn"
/// and "Energy_Spawn".
void RegisterOnlineTemplates();

} // namespace online
