#pragma once

#include "platform/net/wire/protocol.h"
#include "server/object_table.h"
#include "server/service_output.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace server {

struct Member {
    PeerId peer = 0;
    std::string nickname;
};

/// One room: its members by actor number, its master, its properties and its cache of networked objects.
struct Room {
    std::string name;
    uint8_t maxPlayers = 0;
    bool open = true;
    uint64_t serial = 0; ///< creation order, the lobby's list order
    std::vector<net::RoomProperty> properties;
    std::map<int32_t, Member> members; ///< ordered, so the lowest actor number is the first; see AddMember
    int32_t master = 0;
    int32_t nextActor = 1;
    ObjectTable objects;
    uint64_t nextObjectSerial = 1;

    bool full() const { return members.size() >= maxPlayers; }
    /// Members come and go only through these, which keep the roster in step.
    void AddMember(int32_t actor, Member member);
    void RemoveMember(int32_t actor);
    /// Peers of every member, less `except` (0: none).
    void Recipients(std::vector<PeerId>& out, int32_t exceptActor = 0) const;
    /// The objects in creation order.
    std::vector<const NetObject*> CachedObjects() const;
    /// The lobby's view: player counts and the properties marked for the lobby.
    net::LobbyRoom LobbyEntry() const;
    size_t ObjectsOf(int32_t actor) const;

private:
    // The members' actors and peers in actor order, side by side: every relay walks it.
    std::vector<std::pair<int32_t, PeerId>> m_roster;
};

} // namespace server
