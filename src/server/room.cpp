#include "server/room.h"

#include <algorithm>

namespace server {

void Room::Recipients(std::vector<PeerId>& out, int32_t exceptActor) const {
    out.clear();
    for (const auto& [actor, member] : members) {
        if (actor != exceptActor) {
            out.push_back(member.peer);
        }
    }
}

std::vector<const NetObject*> Room::CachedObjects() const {
    std::vector<const NetObject*> list;
    list.reserve(objects.size());
    for (const auto& [id, object] : objects) {
        list.push_back(&object);
    }
    std::sort(list.begin(), list.end(), [](const NetObject* a, const NetObject* b) { return a->serial < b->serial; });
    return list;
}

net::LobbyRoom Room::LobbyEntry() const {
    net::LobbyRoom entry;
    entry.name = name;
    entry.players = uint8_t(members.size());
    entry.maxPlayers = maxPlayers;
    for (const net::RoomProperty& p : properties) {
        if (p.lobby) {
            entry.properties.push_back(p);
        }
    }
    return entry;
}

size_t Room::ObjectsOf(int32_t actor) const {
    return size_t(
        std::count_if(objects.begin(), objects.end(), [actor](const auto& o) { return o.second.owner == actor; }));
}

} // namespace server
