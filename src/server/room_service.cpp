/*
 * Turns decoded client messages into room and lobby state and sends the replies and relays through
 * ServiceOutput. OnReceive finds the sender, decodes the bytes and passes what a client may send
 * to Dispatch, which demands a completed Hello before handing on to the handlers. Joining and
 * creating both end in EnterRoom, leaving and disconnecting in LeaveRoom; both mark the room's
 * name dirty, and Flush later tells the lobby and the directory. Messages that break the protocol
 * go through Refuse, which can end the connection and destroy the PeerState. m_scratch and
 * m_recipients are shared work buffers that the next user overwrites.
 */
#include "server/room_service.h"

#include "platform/net/wire/wire_limits.h"

#include <algorithm>

namespace server {

// The policy and the output are kept as references, so both must outlive the service; the limits
// are held by value.
RoomService::RoomService(const net::MessagePolicy& policy, ServiceLimits limits, ServiceOutput& output)
    : m_policy(policy), m_limits(limits), m_output(output) {}

bool RoomService::OnConnect(PeerId peer, std::string address) {
    if (m_peers.size() >= m_limits.maxPeers) {
        return false;
    }
    PeerState& state = m_peers[peer];
    // The slot is taken from whichever peer held it, for example ids 5 and 4101 both map to slot 5
    // of 4096. The displaced peer is still found through m_peers. The stored pointer stays valid
    // because unordered_map does not move its entries when it grows, and the reset below writes
    // into that same entry.
    m_peerSlots[peer % kPeerSlots] = PeerSlot{peer, &state};
    state = PeerState{};
    state.address = std::move(address);
    state.calls = TokenBucket(m_limits.callsPerSecond, m_limits.callBurst, m_now);
    return true;
}

PeerState* RoomService::FindPeer(PeerId id) {
    PeerSlot& slot = m_peerSlots[id % kPeerSlots];
    // The state must be tested as well as the id: an empty slot has id 0 and would otherwise match
    // a peer numbered 0 and return null for it.
    if (slot.state && slot.id == id) {
        return slot.state;
    }
    auto it = m_peers.find(id);
    if (it == m_peers.end()) {
        return nullptr;
    }
    // A hit in the map takes over the slot, so the peer heard from last is the one found fast. Two
    // busy peers sharing a slot swap it back and forth, which costs a map lookup but gives the
    // same answer.
    slot = PeerSlot{id, &it->second};
    return slot.state;
}

void RoomService::ErasePeer(std::unordered_map<PeerId, PeerState>::iterator it) {
    // The slot is cleared if it points at this very entry; otherwise it belongs to another peer
    // with the same remainder and must stay. This has to come before the erase, or the slot would
    // keep a pointer to freed state that FindPeer could return.
    if (PeerSlot& slot = m_peerSlots[it->first % kPeerSlots]; slot.state == &it->second) {
        slot = PeerSlot{};
    }
    m_peers.erase(it);
}

void RoomService::OnReceive(PeerId id, uint8_t, std::span<const uint8_t> bytes) {
    PeerState* found = FindPeer(id);
    if (!found) {
        return;
    }
    PeerState& peer = *found;
    ++m_stats.messagesIn;
    const net::Decoded decoded = net::Decode(bytes);
    if (!decoded.message) {
        // Before the welcome, a differing protocol version gets an explanation and an immediate
        // drop rather than a strike. Version 0, and undecodable messages from a welcomed peer,
        // count as malformed instead.
        if (!peer.welcomed && decoded.version != 0 && decoded.version != net::kProtocolVersion) {
            Drop(id, DisconnectReason::VersionRefused,
                 "protocol version " + std::to_string(decoded.version) + " refused; this service speaks " +
                     std::to_string(net::kProtocolVersion));
            return;
        }
        Refuse(id, peer, Refusal::Malformed);
        return;
    }
    // Relies on the order of MsgType: values from Welcome upwards are treated as
    // service-to-client. A new client message must be numbered below Welcome or it is refused here
    // before Dispatch sees it.
    if (uint8_t(decoded.type) >= uint8_t(net::MsgType::Welcome)) {
        Refuse(id, peer, Refusal::WrongDirection);
        return;
    }
    Dispatch(id, peer, decoded);
}

// A handler may end in Refuse or Drop, which can erase the PeerState behind `peer`. After such a
// call the reference must not be touched, which is why each refusal here is followed directly by a
// return or break.
void RoomService::Dispatch(PeerId id, PeerState& peer, const net::Decoded& decoded) {
    const net::Message& m = *decoded.message;
    if (decoded.type == net::MsgType::Hello) {
        if (peer.welcomed) {
            Refuse(id, peer, Refusal::NotWelcomed);
        } else {
            OnHello(id, peer, std::get<net::Hello>(m));
        }
        return;
    }
    if (!peer.welcomed) {
        Refuse(id, peer, Refusal::NotWelcomed);
        return;
    }
    switch (decoded.type) {
    case net::MsgType::CreateRoom:
        OnCreateRoom(id, peer, std::get<net::CreateRoom>(m));
        break;
    case net::MsgType::JoinRoom:
        OnJoinRoom(id, peer, std::get<net::JoinRoom>(m));
        break;
    case net::MsgType::TicketJoin:
        OnTicketJoin(id, peer, std::get<net::TicketJoin>(m));
        break;
    case net::MsgType::LeaveRoom:
        if (!peer.room) {
            Refuse(id, peer, Refusal::NotInRoom);
            break;
        }
        // The room is left first, so the snapshot already shows the smaller player count, or no
        // longer lists the room if this was its last member.
        LeaveRoom(peer);
        SendTo(id, net::MsgType::Left, net::Left{});
        SendLobbySnapshot(id);
        break;
    case net::MsgType::SetRoomOpen:
        OnSetRoomOpen(id, peer, std::get<net::SetRoomOpen>(m));
        break;
    case net::MsgType::Call:
        OnCall(id, peer, std::get<net::Call>(m));
        break;
    case net::MsgType::Instantiate:
        OnInstantiate(id, peer, std::get<net::Instantiate>(m));
        break;
    case net::MsgType::Destroy:
        OnDestroy(id, peer, std::get<net::Destroy>(m));
        break;
    case net::MsgType::Pose:
        OnPose(id, peer, std::get<net::Pose>(m));
        break;
    // Encoded by hand because the SendTo that takes a message type uses the reliable channel,
    // while the pong belongs on the clock channel. It returns the client's own time beside the
    // service time.
    case net::MsgType::Ping: {
        net::Pong pong{std::get<net::Ping>(m).clientTime, m_now};
        m_scratch.clear();
        net::Encode(net::MsgType::Pong, pong, m_scratch);
        SendTo(std::span<const PeerId>(&id, 1), net::kChannelClock, m_scratch);
        break;
    }
    default:
        Refuse(id, peer, Refusal::WrongDirection);
        break;
    }
}

void RoomService::OnHello(PeerId id, PeerState& peer, const net::Hello& m) {
    // The versions must be equal as strings; there is no notion of a compatible range. Drop erases
    // the peer, so nothing below may run after it.
    if (m.gameVersion != m_policy.gameVersion()) {
        Drop(id, DisconnectReason::VersionRefused,
             "game version \"" + m.gameVersion + "\" refused; this service plays \"" + m_policy.gameVersion() + "\"");
        return;
    }
    peer.welcomed = true;
    peer.nickname = m.nickname;
    peer.region = m.region;
    SendTo(id, net::MsgType::Welcome, net::Welcome{m_now});
    SendLobbySnapshot(id);
}

// Sends the open rooms in order of serial, then LobbyJoined to end the list, and only then adds
// the peer to m_lobby so that Flush sends it later changes.
void RoomService::SendLobbySnapshot(PeerId id) {
    std::vector<std::pair<uint64_t, net::LobbyRoom>> listed;
    for (const auto& [name, room] : m_rooms) {
        if (room->open) {
            listed.emplace_back(room->serial, room->LobbyEntry());
        }
    }
    for (const auto& [name, remote] : m_remoteRooms) {
        // A local room hides a remote one of the same name even while the local one is closed,
        // matching what Listed answers for later updates.
        if (remote.record.open && !m_rooms.count(name)) {
            listed.emplace_back(remote.serial, remote.record.entry);
        }
    }
    // Local and remote rooms draw their serials from the same counter, so sorting the mixed list
    // gives the order in which this node made or first heard of them, independent of hash map
    // order.
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [serial, entry] : listed) {
        SendTo(id, net::MsgType::LobbyRoom, entry);
    }
    SendTo(id, net::MsgType::LobbyJoined, net::LobbyJoined{});
    m_lobby.insert(id);
}

// Checks the request, settles the name and then either creates the room at once or, with a
// directory, parks the request until OnNameClaimed. Each failure is answered with RoomFailed and
// costs no strike.
void RoomService::OnCreateRoom(PeerId id, PeerState& peer, const net::CreateRoom& m) {
    auto fail = [&](std::string reason) {
        SendTo(id, net::MsgType::RoomFailed, net::RoomFailed{net::RoomOp::Create, std::move(reason)});
    };
    if (peer.room) {
        return fail("already in room \"" + peer.room->name + "\"");
    }
    if (auto pending = m_pendingCreates.find(id); pending != m_pendingCreates.end()) {
        return fail("already creating room \"" + pending->second.name + "\"");
    }
    if (m.maxPlayers < 1 || m.maxPlayers > net::kMaxRoomPlayers) {
        return fail("player limit " + std::to_string(m.maxPlayers) + " refused; accepted: 1 to " +
                    std::to_string(net::kMaxRoomPlayers));
    }
    if (m_rooms.size() >= m_limits.maxRooms) {
        if (m_directory) {
            if (std::optional<net::Redirect> elsewhere = m_directory->PlaceElsewhere()) {
                elsewhere->ticket.room = m.name;
                return SendTo(id, net::MsgType::Redirect, *elsewhere);
            }
        }
        return fail("the service holds its maximum of " + std::to_string(m_limits.maxRooms) + " rooms");
    }
    const std::string name = m.name.empty() ? UnusedRoomName() : m.name;
    if (NameTaken(name)) {
        return fail("room name \"" + name + "\" is taken");
    }
    // The request is stored unchanged beside the chosen name. Its own name stays empty when the
    // service picked one, which is how OnNameClaimed knows that it may try another.
    if (m_directory) {
        // The name is the cluster's to give: the room is made when the claim comes back.
        m_pendingCreates[id] = PendingCreate{m, name};
        m_directory->Claim(id, name);
        return;
    }
    CreateHere(id, peer, m, name);
}

// The name must not be in m_rooms yet: emplace would then insert nothing and the reference taken
// below would not lead to a stored room. Both callers check this first.
void RoomService::CreateHere(PeerId id, PeerState& peer, const net::CreateRoom& m, const std::string& name) {
    auto room = std::make_unique<Room>();
    room->name = name;
    room->maxPlayers = m.maxPlayers;
    room->serial = m_nextRoomSerial++;
    room->properties = m.properties;
    // Taken before the pointer is moved into the map. The Room itself stays at its address, which
    // PeerState::room depends on for as long as members are inside.
    Room& ref = *room;
    m_rooms.emplace(name, std::move(room));
    EnterRoom(id, peer, ref, true);
}

void RoomService::OnNameClaimed(PeerId id, const std::string& name, bool granted) {
    auto it = m_pendingCreates.find(id);
    // An answer counts only if peer and name both match the waiting request, so a late answer to
    // an earlier claim cannot create a room. A granted name is kept if a local room already uses
    // it, since withdrawing it would give up a name in use.
    if (it == m_pendingCreates.end() || it->second.name != name) {
        // Its peer left (or asked again) meanwhile: the name goes back.
        if (granted && !m_rooms.count(name)) {
            m_directory->Withdraw(name);
        }
        return;
    }
    // The entry is removed before the outcome is decided, so every failure below leaves the peer
    // free to ask again; a retry puts it back. The lookup in m_peers cannot miss, because
    // OnDisconnect erases the pending entry along with the peer.
    PendingCreate pending = std::move(it->second);
    m_pendingCreates.erase(it);
    PeerState& peer = m_peers.at(id);
    auto fail = [&](std::string reason) {
        SendTo(id, net::MsgType::RoomFailed, net::RoomFailed{net::RoomOp::Create, std::move(reason)});
    };
    // A local room of that name can only be one made while the directory was out of reach.
    if (!granted || m_rooms.count(name)) {
        // A name the service picked itself is worth a few more tries; a name the player chose is simply taken.
        constexpr int kNameAttempts = 8;
        // attempts starts at 1 for the first claim, so a generated name gets at most eight claims:
        // the retries raise it from 1 to 8, and a refusal at 8 is reported to the player.
        if (pending.request.name.empty() && pending.attempts < kNameAttempts) {
            pending.name = UnusedRoomName();
            ++pending.attempts;
            m_directory->Claim(id, pending.name);
            m_pendingCreates[id] = std::move(pending);
            return;
        }
        return fail("room name \"" + name + "\" is taken");
    }
    // Checked again because other rooms may have been created while the claim was under way. The
    // name has been granted by now, so it must be handed back before failing.
    if (m_rooms.size() >= m_limits.maxRooms) {
        m_directory->Withdraw(name);
        return fail("the service holds its maximum of " + std::to_string(m_limits.maxRooms) + " rooms");
    }
    CreateHere(id, peer, pending.request, name);
}

void RoomService::OnJoinRoom(PeerId id, PeerState& peer, const net::JoinRoom& m) {
    // A pending create counts as being in a room. Without that, a peer could join elsewhere and
    // then be put into a second room when its claim is granted.
    if (peer.room || m_pendingCreates.count(id)) {
        const std::string& name = peer.room ? peer.room->name : m_pendingCreates.at(id).name;
        SendTo(id, net::MsgType::RoomFailed, net::RoomFailed{net::RoomOp::Join, "already in room \"" + name + "\""});
        return;
    }
    if (auto it = m_rooms.find(m.name); it != m_rooms.end()) {
        return JoinHere(id, peer, *it->second);
    }
    // JoinElsewhere uses m_directory unchecked, so a remote record alone is not enough to go
    // there.
    if (auto remote = m_remoteRooms.find(m.name); m_directory && remote != m_remoteRooms.end()) {
        return JoinElsewhere(id, peer, remote->second.record);
    }
    SendTo(id, net::MsgType::RoomFailed, net::RoomFailed{net::RoomOp::Join, "no room named \"" + m.name + "\""});
}

void RoomService::OnTicketJoin(PeerId id, PeerState& peer, const net::TicketJoin& m) {
    auto fail = [&](std::string reason) {
        SendTo(id, net::MsgType::RoomFailed, net::RoomFailed{net::RoomOp::Join, std::move(reason)});
    };
    if (!m_directory) {
        return fail("this service is no cluster node and takes no join tickets");
    }
    // An empty string from CheckTicket means the ticket is accepted. It is checked against the
    // nickname given in Hello, and the room's own limits still apply in JoinHere.
    if (const std::string why = m_directory->CheckTicket(m.ticket, peer.nickname); !why.empty()) {
        return fail("join ticket refused: " + why);
    }
    if (peer.room || m_pendingCreates.count(id)) {
        return fail("already in a room");
    }
    auto it = m_rooms.find(m.ticket.room);
    if (it == m_rooms.end()) {
        return fail("no room named \"" + m.ticket.room + "\"");
    }
    JoinHere(id, peer, *it->second);
}

void RoomService::JoinHere(PeerId id, PeerState& peer, Room& room) {
    auto fail = [&](std::string reason) {
        SendTo(id, net::MsgType::RoomFailed, net::RoomFailed{net::RoomOp::Join, std::move(reason)});
    };
    if (!room.open) {
        return fail("room \"" + room.name + "\" is closed");
    }
    if (room.full()) {
        return fail("room \"" + room.name + "\" is full (" + std::to_string(room.members.size()) + " of " +
                    std::to_string(room.maxPlayers) + ")");
    }
    // Actor numbers are not reused after a member leaves, so a long-lived room can run out while
    // it has free places. The highest number a joiner can get is kMaxActorNumber - 1.
    if (room.nextActor >= net::kMaxActorNumber) {
        return fail("room \"" + room.name + "\" has given out every actor number");
    }
    EnterRoom(id, peer, room, false);
}

// Judges by the last record given to SetRemoteRoom, which spares the client a redirect to a room
// known to be closed or full. With 4 players of 4 it fails here; with 3 of 4 it asks the directory
// for a redirect, and no redirect is reported as no such room.
void RoomService::JoinElsewhere(PeerId id, const PeerState& peer, const RoomRecord& room) {
    auto fail = [&](std::string reason) {
        SendTo(id, net::MsgType::RoomFailed, net::RoomFailed{net::RoomOp::Join, std::move(reason)});
    };
    const net::LobbyRoom& entry = room.entry;
    if (!room.open) {
        return fail("room \"" + entry.name + "\" is closed");
    }
    if (entry.players >= entry.maxPlayers) {
        return fail("room \"" + entry.name + "\" is full (" + std::to_string(entry.players) + " of " +
                    std::to_string(entry.maxPlayers) + ")");
    }
    std::optional<net::Redirect> redirect = m_directory->RedirectTo(entry.name, peer.nickname);
    if (!redirect) {
        return fail("no room named \"" + entry.name + "\"");
    }
    SendTo(id, net::MsgType::Redirect, *redirect);
}

void RoomService::OnSetRoomOpen(PeerId id, PeerState& peer, const net::SetRoomOpen& m) {
    if (!peer.room) {
        Refuse(id, peer, Refusal::NotInRoom);
        return;
    }
    if (peer.room->master != peer.actor) {
        Refuse(id, peer, Refusal::NotMaster);
        return;
    }
    // Closing does not remove the members. The room drops out of the lobby at the next Flush,
    // because Listed then returns nothing, while the directory is still sent the record, marked as
    // not open.
    peer.room->open = m.open;
    MarkLobbyDirty(peer.room->name);
}

// Shared end of creating and joining; the peer must be in no room. The newcomer gets Joined first,
// then the others hear of it, then the newcomer receives the room's cached objects.
void RoomService::EnterRoom(PeerId id, PeerState& peer, Room& room, bool created) {
    const int32_t actor = room.nextActor++;
    // Added before Joined is built, so the newcomer finds itself in the player list, and before
    // the master check, so the first member of a new room becomes its master.
    room.AddMember(actor, Member{id, peer.nickname});
    if (room.master == 0) {
        room.master = actor;
    }
    peer.room = &room;
    peer.actor = actor;
    m_lobby.erase(id);

    net::Joined joined;
    joined.name = room.name;
    joined.actor = actor;
    joined.master = room.master;
    joined.maxPlayers = room.maxPlayers;
    joined.created = created;
    for (const auto& [a, member] : room.members) {
        joined.players.push_back(net::PlayerEntry{a, member.nickname});
    }
    joined.properties = room.properties;
    SendTo(id, net::MsgType::Joined, joined);

    room.Recipients(m_recipients, actor);
    m_scratch.clear();
    net::Encode(net::MsgType::PeerEntered, net::PeerEntered{net::PlayerEntry{actor, peer.nickname}}, m_scratch);
    SendTo(m_recipients, net::kChannelReliable, m_scratch);

    // Each cached object carries its already encoded message, which is sent as it stands to the
    // newcomer alone.
    for (const NetObject* object : room.CachedObjects()) {
        SendTo(std::span<const PeerId>(&id, 1), net::kChannelReliable, object->relay);
    }
    MarkLobbyDirty(room.name);
}

// Requires peer.room to be set. May destroy the room, so callers must not use a Room reference or
// pointer to it afterwards.
void RoomService::LeaveRoom(PeerState& peer) {
    Room& room = *peer.room;
    const int32_t actor = peer.actor;
    // Removed first, so the messages below go to those who remain and not to the one leaving.
    room.RemoveMember(actor);
    peer.room = nullptr;
    peer.actor = 0;

    // The ids are gathered before anything is destroyed, because DestroyObject erases from the
    // container being walked. Sorting makes the destructions go out in ascending view id.
    std::vector<int32_t> owned;
    for (const auto& [viewId, object] : room.objects) {
        if (object.owner == actor) {
            owned.push_back(viewId);
        }
    }
    std::sort(owned.begin(), owned.end());
    for (int32_t viewId : owned) {
        DestroyObject(room, viewId);
    }
    // Filled again because DestroyObject overwrites both buffers. The list then serves PeerLeft
    // and MasterChanged alike.
    room.Recipients(m_recipients);
    m_scratch.clear();
    net::Encode(net::MsgType::PeerLeft, net::PeerLeft{actor}, m_scratch);
    SendTo(m_recipients, net::kChannelReliable, m_scratch);
    if (room.master == actor) {
        // Master 0 stands for none. Otherwise the first entry in members takes over, and clients
        // learn of it after PeerLeft.
        room.master = room.members.empty() ? 0 : room.members.begin()->first;
        if (room.master != 0) {
            m_scratch.clear();
            net::Encode(net::MsgType::MasterChanged, net::MasterChanged{room.master}, m_scratch);
            SendTo(m_recipients, net::kChannelReliable, m_scratch);
        }
    }
    // A copy, because erasing the room destroys its name, which is still needed to mark the lobby
    // entry as changed.
    const std::string name = room.name;
    if (room.members.empty()) {
        m_rooms.erase(name);
    }
    MarkLobbyDirty(name);
}

void RoomService::DestroyObject(Room& room, int32_t viewId) {
    room.objects.Erase(viewId);
    room.Recipients(m_recipients);
    m_scratch.clear();
    net::Encode(net::MsgType::DestroyRelay, net::Destroy{viewId}, m_scratch);
    SendTo(m_recipients, net::kChannelReliable, m_scratch);
}

// The counter moves past each name it tries: if "Room 3" is taken, the result is "Room 4" and the
// next search starts at 5. This covers only the rooms this node knows of; in a cluster the claim
// decides.
std::string RoomService::UnusedRoomName() {
    std::string name;
    do {
        name = "Room " + std::to_string(m_nextRoomNumber++);
    } while (NameTaken(name));
    return name;
}

bool RoomService::NameTaken(const std::string& name) const {
    return m_rooms.count(name) || m_remoteRooms.count(name);
}

std::optional<net::LobbyRoom> RoomService::Listed(const std::string& name) const {
    if (auto it = m_rooms.find(name); it != m_rooms.end()) {
        // A closed local room ends the search here with nothing, rather than falling through to a
        // remote room of the same name.
        return it->second->open ? std::optional(it->second->LobbyEntry()) : std::nullopt;
    }
    if (auto it = m_remoteRooms.find(name); it != m_remoteRooms.end() && it->second.record.open) {
        return it->second.record.entry;
    }
    return std::nullopt;
}

// Stores the name and not the change, so several changes before a Flush become one message with
// the state at that time. The directory has its own list because it may be served more often than
// the lobby.
void RoomService::MarkLobbyDirty(const std::string& name, bool local) {
    if (std::find(m_lobbyDirty.begin(), m_lobbyDirty.end(), name) == m_lobbyDirty.end()) {
        m_lobbyDirty.push_back(name);
    }
    if (local && m_directory &&
        std::find(m_directoryDirty.begin(), m_directoryDirty.end(), name) == m_directoryDirty.end()) {
        m_directoryDirty.push_back(name);
    }
}

void RoomService::SetRemoteRoom(const RoomRecord& room) {
    auto [it, added] = m_remoteRooms.try_emplace(room.entry.name);
    // The serial is set on first sight and kept through updates, so a changed room holds its place
    // in the lobby order. A room removed and added again moves to the end.
    if (added) {
        it->second.serial = m_nextRoomSerial++;
    }
    it->second.record = room;
    // Not marked as local, so news about another node's room is not published back to the
    // directory.
    MarkLobbyDirty(room.entry.name, false);
}

void RoomService::RemoveRemoteRoom(const std::string& name) {
    if (m_remoteRooms.erase(name)) {
        MarkLobbyDirty(name, false);
    }
}

void RoomService::PublishToDirectory() {
    if (!m_directory) {
        return;
    }
    for (const std::string& name : m_directoryDirty) {
        // The room is looked up now rather than when it was marked: one that was made and emptied
        // in between results in a single Withdraw.
        if (auto it = m_rooms.find(name); it != m_rooms.end()) {
            m_directory->Publish(RoomRecord{it->second->LobbyEntry(), it->second->open});
        } else {
            m_directory->Withdraw(name);
        }
    }
    m_directoryDirty.clear();
}

void RoomService::Flush() {
    // Runs before the early return, so the directory gets its changes even when the lobby has
    // none.
    PublishToDirectory();
    if (m_lobbyDirty.empty()) {
        return;
    }
    // Copied into a vector because Send takes contiguous ids. Each change is encoded once for the
    // whole lobby. With nobody there the changes are discarded, which loses nothing, as a later
    // arrival gets a full snapshot.
    std::vector<PeerId> lobby(m_lobby.begin(), m_lobby.end());
    for (const std::string& name : m_lobbyDirty) {
        m_scratch.clear();
        if (std::optional<net::LobbyRoom> entry = Listed(name)) {
            net::Encode(net::MsgType::LobbyRoom, *entry, m_scratch);
        } else {
            net::Encode(net::MsgType::LobbyRoomGone, net::LobbyRoomGone{name}, m_scratch);
        }
        SendTo(lobby, net::kChannelReliable, m_scratch);
    }
    m_lobbyDirty.clear();
}

void RoomService::OnDisconnect(PeerId id) {
    // An unknown id is ignored, so a disconnect reported after Drop has already removed the peer
    // does no harm.
    auto it = m_peers.find(id);
    if (it == m_peers.end()) {
        return;
    }
    // The room must be left while the PeerState still exists, since LeaveRoom reads the actor and
    // room from it; the state is erased last. A claim still under way is dealt with by
    // OnNameClaimed when its answer finds no pending entry.
    if (it->second.room) {
        LeaveRoom(it->second);
    }
    m_lobby.erase(id);
    m_pendingCreates.erase(id);
    ErasePeer(it);
}

void RoomService::Shutdown() {
    m_scratch.clear();
    net::Encode(net::MsgType::Refused, net::Refused{"the service is shutting down"}, m_scratch);
    // Does not use Drop, which would erase from m_peers during this loop and announce each
    // departure to peers that are being disconnected too.
    for (const auto& [id, peer] : m_peers) {
        SendTo(std::span<const PeerId>(&id, 1), net::kChannelReliable, m_scratch);
        m_output.Disconnect(id, DisconnectReason::Shutdown);
    }
    m_peers.clear();
    // The slots point into m_peers, so they have to be emptied together with it.
    std::fill(m_peerSlots.begin(), m_peerSlots.end(), PeerSlot{});
    m_rooms.clear();
    m_lobby.clear();
    m_lobbyDirty.clear();
    m_pendingCreates.clear();
    m_directoryDirty.clear();
}

const PeerState* RoomService::peer(PeerId id) const {
    auto it = m_peers.find(id);
    return it == m_peers.end() ? nullptr : &it->second;
}

const Room* RoomService::room(const std::string& name) const {
    auto it = m_rooms.find(name);
    return it == m_rooms.end() ? nullptr : it->second.get();
}

PeerId RoomService::WorstPeer() const {
    PeerId worst = 0;
    uint64_t most = 0;
    for (const auto& [id, peer] : m_peers) {
        // The strict comparison keeps peers without refusals out, leaving 0 as the answer. It uses
        // the lifetime count, which does not fade as strikes do and includes stale targets.
        if (peer.refusals > most) {
            most = peer.refusals;
            worst = id;
        }
    }
    return worst;
}

bool RoomService::Refuse(PeerId id, PeerState& peer, Refusal why) {
    ++m_stats.refusals;
    ++m_stats.byReason[size_t(why)];
    ++peer.refusals;
    // A stale target is counted in the statistics but earns no strike, so it cannot lead to a
    // disconnect.
    if (why == Refusal::StaleTarget) {
        return true;
    }
    // Strikes fade with time since the last one. With 3 strikes, a fade of 0.5 per second and 4
    // seconds gone, 3 - 2 + 1 leaves 2. The inner min keeps the unsigned subtraction from
    // wrapping, and the max below stops a long quiet spell from building up credit.
    const double faded = double(m_now - std::min(m_now, peer.lastStrike)) * 1e-6 * m_limits.strikesFadePerSecond;
    peer.strikes = std::max(0.0, peer.strikes - faded) + 1.0;
    peer.lastStrike = m_now;
    // Reaching the limit exactly is tolerated; only going above it disconnects. On false the
    // PeerState is gone and the caller's reference with it.
    if (peer.strikes > m_limits.strikeLimit) {
        ++m_stats.abuseDisconnects;
        Drop(id, DisconnectReason::Abuse,
             "disconnected after " + std::to_string(peer.refusals) + " refused messages, the last: " + ToString(why));
        return false;
    }
    return true;
}

// The reason is sent before the disconnect, cut to kMaxReasonBytes. OnDisconnect then erases the
// peer, so references to its state are invalid on return.
void RoomService::Drop(PeerId id, DisconnectReason reason, const std::string& text) {
    SendTo(id, net::MsgType::Refused, net::Refused{text.substr(0, net::kMaxReasonBytes)});
    m_output.Disconnect(id, reason);
    OnDisconnect(id);
}

void RoomService::SendTo(PeerId id, net::MsgType type, const net::Message& m) {
    // A buffer of its own, so a message encoded in m_scratch is left intact by this call.
    std::vector<uint8_t> bytes;
    net::Encode(type, m, bytes);
    SendTo(std::span<const PeerId>(&id, 1), net::kChannelReliable, bytes);
}

void RoomService::SendTo(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> bytes) {
    if (peers.empty()) {
        return;
    }
    // Counts recipients, not calls: one message to three peers adds 3.
    m_stats.deliveriesOut += peers.size();
    m_output.Send(peers, channel, bytes);
}

uint64_t RoomService::ClampSendTime(uint64_t sendTime) const {
    // The min holds the lower bound at 0 while the service is younger than the allowed age. With
    // the clock at 10,000,000 and an age limit of 2,000,000, a send time of 5,000,000 becomes
    // 8,000,000 and one of 12,000,000 becomes 10,000,000.
    const uint64_t oldest = m_now - std::min(m_now, m_limits.maxSendAgeUs);
    return std::clamp(sendTime, oldest, m_now);
}

} // namespace server
