/*
 * Keeps a room's member map and its flat roster in step, and derives lists from the room's state:
 * whom to send to, which objects to replay, what the lobby shows.
 */
#include "server/room.h"

#include <algorithm>

namespace server {

void Room::AddMember(int32_t actor, Member member) {
    members[actor] = std::move(member);
    // Peer 0 sorts ahead of any other peer of the same actor, so the search lands on the actor's
    // entry if it has one; adding an actor again then replaces its peer instead of listing it
    // twice.
    auto at = std::lower_bound(m_roster.begin(), m_roster.end(), std::pair(actor, PeerId(0)));
    if (at != m_roster.end() && at->first == actor) {
        at->second = members[actor].peer;
    } else {
        m_roster.insert(at, {actor, members[actor].peer});
    }
}

void Room::RemoveMember(int32_t actor) {
    members.erase(actor);
    std::erase_if(m_roster, [actor](const auto& entry) { return entry.first == actor; });
}

void Room::Recipients(std::vector<PeerId>& out, int32_t exceptActor) const {
    out.clear();
    for (const auto& [actor, peer] : m_roster) {
        if (actor != exceptActor) {
            out.push_back(peer);
        }
    }
}

// The pointers lead into the object table, so they are good only until an object is added or
// erased.
std::vector<const NetObject*> Room::CachedObjects() const {
    std::vector<const NetObject*> list;
    list.reserve(objects.size());
    for (const auto& [id, object] : objects) {
        list.push_back(&object);
    }
    // The table walks in view id order, which can differ: if 2001 was created before 1001, it has
    // the lower serial and comes first here.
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
    size_t owned = 0;
    for (const auto& [id, object] : objects) {
        owned += object.owner == actor;
    }
    return owned;
}

} // namespace server
