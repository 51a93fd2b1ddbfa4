/*
 * Runs one world's side of the room service: it turns game requests into wire messages and
 * incoming messages into room state, objects and events. DispatchNetwork polls the session and
 * passes each message to Handle, which updates the state first and then raises the event, so
 * listeners see the new state. Outgoing calls and instantiations are checked against the message
 * policy before they are sent. The view table maps ids to identities without owning them;
 * identities enter it through Register and must leave it before they die. Ids below
 * net::kViewsPerActor belong to scene objects, higher ones to instances that live only as long as
 * the room.
 */
#include "platform/net/network_system.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/network_values.h"
#include "platform/net/transform_view.h"
#include "platform/net/wire/wire_limits.h"
#include "platform/scene/resources.h"

#include <algorithm>

namespace engine {

NetworkSystem::NetworkSystem(World& world) : m_world(world) {
    std::string error;
    // A failed load does not stop the system: connecting, rooms and poses do not consult the
    // policy, only calls and instantiations do.
    if (!m_policy.Load(net::MessagePolicy::DefaultPath(), error)) {
        Log::Line("network: " + error + "; no call or instantiation will be sent");
    }
}

NetworkSystem::~NetworkSystem() = default;

NetworkSystem& NetworkSystem::Of(World& world) {
    NetworkSystem* system = world.GetSystem<NetworkSystem>();
    return system ? *system : world.AddSystem<NetworkSystem>(world);
}

bool NetworkSystem::Connect(std::string_view gameVersion, std::string_view region, std::string_view nickname) {
    // Starts from a clean state: the old session is closed and its room's instances are destroyed
    // before a new attempt.
    Disconnect();
    const NetworkConfig& config = Network::config();
    std::string host = config.host;
    uint16_t port = config.port;
    std::string error;
    if (host.empty()) {
        if (!config.startEmbedded) {
            error = "no room service is configured";
        } else if (config.startEmbedded(port, error)) {
            host = "127.0.0.1";
        }
    }
    const net::Hello hello{std::string(gameVersion.substr(0, net::kMaxNameBytes)),
                           std::string(region.substr(0, net::kMaxNameBytes)),
                           std::string(nickname.substr(0, net::kMaxNameBytes))};
    // An error from the embedded start skips the session attempt. Either failure raises
    // Disconnected from inside this call, so listeners run before false is returned.
    if (!error.empty() || !m_session.Connect(host, port, hello, error)) {
        Log::Line("network: " + error);
        Raise(NetEvent::Disconnected, 0, error);
        return false;
    }
    return true;
}

// Drops everything at once without waiting for the service, and raises no event itself. The room's
// instances are destroyed through the world directly, so no Destroy messages are sent for them.
void NetworkSystem::Disconnect() {
    m_session.Close();
    ClearRoom();
    m_inLobby = false;
    m_rooms.clear();
}

void NetworkSystem::CreateRoom(std::string_view name, const NetRoomOptions& options) {
    net::CreateRoom m;
    m.name = std::string(name);
    m.maxPlayers = options.maxPlayers;
    for (const auto& [key, value] : options.customRoomProperties) {
        // A property is shown in the lobby only if its key is also in the lobby list. With
        // properties "map" and "mode" and the list {"map"}, "map" gets true and "mode" false; a
        // listed key without a property adds nothing.
        const bool lobby =
            std::find(options.customRoomPropertiesForLobby.begin(), options.customRoomPropertiesForLobby.end(), key) !=
            options.customRoomPropertiesForLobby.end();
        m.properties.push_back(net::RoomProperty{key, ToWire(value), lobby});
    }
    m_session.Send(m);
}

void NetworkSystem::JoinRoom(std::string_view name) {
    m_session.Send(net::JoinRoom{std::string(name)});
}

void NetworkSystem::LeaveRoom() {
    if (inRoom()) {
        // Only asks to leave. The room state and its instances stay until the service answers with
        // Left and Handle calls ClearRoom.
        m_session.Send(net::LeaveRoom{});
    }
}

double NetworkSystem::time() {
    // The session counts in microseconds: 2500000 becomes 2.5 seconds.
    return double(m_session.serviceTime()) * 1e-6;
}

void NetworkSystem::SetFaultMode(const NetFaultMode& mode) {
    m_session.SetFaultMode(net::FaultMode{mode.dropShare, mode.delaySeconds, mode.seed});
}

int NetworkSystem::AddListener(std::function<void(const NetEventInfo&)> listener) {
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    // Returns the id just stored and then advances, so a removed listener's id is not handed out
    // again.
    return m_nextListener++;
}

void NetworkSystem::RemoveListener(int id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

// Runs the listeners in the order they were added. One that is removed by another during this
// event still receives it, because the loop works on a copy, so whatever it captured must stay
// valid until Raise returns.
void NetworkSystem::Raise(NetEvent type, int32_t actor, std::string message) {
    const NetEventInfo info{type, actor, std::move(message)};
    // A listener may add or remove listeners; those added now hear from the next event on.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        listener(info);
    }
}

void NetworkSystem::DispatchNetwork() {
    // The event buffer is a member and is walked while listeners run, so a listener must not call
    // DispatchNetwork again. Connect and Disconnect leave the buffer alone.
    m_events.clear();
    m_session.Poll(m_events);
    for (net::SessionEvent& event : m_events) {
        if (event.kind == net::SessionEvent::Kind::Disconnected) {
            // State is cleared before the event, so a listener that reacts by connecting again
            // does not have its new state wiped afterwards.
            ClearRoom();
            m_inLobby = false;
            m_rooms.clear();
            Raise(NetEvent::Disconnected, 0, event.reason);
        } else {
            Handle(event.message);
        }
    }
}

void NetworkSystem::Draw() {
    m_session.Flush();
}

void NetworkSystem::SceneUnloaded() {
    // The table holds plain pointers to the scene's identities, so it is emptied with the scene.
    // Room name, players and actor numbers are kept.
    m_views.clear();
}

void NetworkSystem::Handle(net::Message& message) {
    if (std::get_if<net::Welcome>(&message)) {
        Raise(NetEvent::ConnectedToMaster);
    } else if (const auto* room = std::get_if<net::LobbyRoom>(&message)) {
        NetRoomInfo info{room->name, room->players, room->maxPlayers, {}};
        for (const net::RoomProperty& p : room->properties) {
            info.customProperties.emplace_back(p.key, FromWire(p.value));
        }
        // Rooms are matched by name: a known one is replaced in place and a new one goes to the
        // end, which keeps the list in the order the service first sent them.
        auto it = std::find_if(m_rooms.begin(), m_rooms.end(), [&](const auto& r) { return r.name == room->name; });
        if (it == m_rooms.end()) {
            m_rooms.push_back(std::move(info));
        } else {
            *it = std::move(info);
        }
        // Rooms that arrive before LobbyJoined fill the list silently; JoinedLobby then announces
        // the complete list once instead of one update per room.
        if (m_inLobby) {
            Raise(NetEvent::RoomListUpdate);
        }
    } else if (const auto* gone = std::get_if<net::LobbyRoomGone>(&message)) {
        std::erase_if(m_rooms, [&](const auto& r) { return r.name == gone->name; });
        if (m_inLobby) {
            Raise(NetEvent::RoomListUpdate);
        }
    } else if (std::get_if<net::LobbyJoined>(&message)) {
        m_inLobby = true;
        Raise(NetEvent::JoinedLobby);
    } else if (const auto* failed = std::get_if<net::RoomFailed>(&message)) {
        Raise(failed->op == net::RoomOp::Create ? NetEvent::CreateRoomFailed : NetEvent::JoinRoomFailed, 0,
              failed->reason);
    } else if (const auto* joined = std::get_if<net::Joined>(&message)) {
        EnterRoom(*joined);
    } else if (std::get_if<net::Left>(&message)) {
        ClearRoom();
        Raise(NetEvent::LeftRoom);
    } else if (const auto* entered = std::get_if<net::PeerEntered>(&message)) {
        m_players[entered->player.actor] = entered->player.nickname;
        Raise(NetEvent::PlayerEnteredRoom, entered->player.actor);
    } else if (const auto* left = std::get_if<net::PeerLeft>(&message)) {
        m_players.erase(left->actor);
        Raise(NetEvent::PlayerLeftRoom, left->actor);
    } else if (const auto* master = std::get_if<net::MasterChanged>(&message)) {
        m_master = master->actor;
        Raise(NetEvent::MasterClientSwitched, master->actor);
    } else if (const auto* call = std::get_if<net::Call>(&message)) {
        NetworkIdentity* view = Find(call->viewId);
        if (!view) {
            Log::Line("network: call \"" + call->name + "\" for view " + std::to_string(call->viewId) +
                      ", which is not here; dropped");
            return;
        }
        const NetMessageInfo info{call->sender, double(call->sendTime) * 1e-6};
        // Stored before the handler runs, so the handler can read the delay of its own call. A
        // call sent at 4.00 s and handled at 4.05 s gives 0.05; a send time ahead of the local
        // service clock gives 0, not a negative delay.
        m_oneWayDelay = float(std::max(0.0, time() - info.sentServerTime));
        const std::vector<NetValue> args = FromWire(call->args);
        view->Receive(call->name, args, info);
    } else if (const auto* inst = std::get_if<net::Instantiate>(&message)) {
        CreateCopy(*inst);
    } else if (const auto* destroy = std::get_if<net::Destroy>(&message)) {
        if (NetworkIdentity* view = Find(destroy->viewId)) {
            // The entry goes first, so nothing can find the view by id once its object is being
            // destroyed. Unregister copes with an entry that is already gone.
            m_views.erase(destroy->viewId);
            m_world.Destroy(view->gameObject());
        }
    } else if (const auto* pose = std::get_if<net::Pose>(&message)) {
        // A pose for an unknown view, or for one without a TransformView, is dropped without a log
        // line, unlike a call.
        if (NetworkIdentity* view = Find(pose->viewId)) {
            if (TransformView* stream = view->GetComponent<TransformView>()) {
                stream->Receive(FromWire(pose->position), FromWire(pose->rotation), double(pose->sendTime) * 1e-6);
            }
        }
    }
}

// Replaces the lobby state with the room's, and raises events only when all of it is in place. The
// creator gets CreatedRoom first and then JoinedRoom; other peers get JoinedRoom alone.
void NetworkSystem::EnterRoom(const net::Joined& joined) {
    m_inLobby = false;
    m_rooms.clear();
    m_roomName = joined.name;
    m_actor = joined.actor;
    m_master = joined.master;
    m_players.clear();
    for (const net::PlayerEntry& p : joined.players) {
        m_players[p.actor] = p.nickname;
    }
    // Numbering restarts for each room, because ids are built from the actor number given by this
    // room.
    m_nextView = 1;
    if (joined.created) {
        Raise(NetEvent::CreatedRoom);
    }
    Raise(NetEvent::JoinedRoom);
}

void NetworkSystem::ClearRoom() {
    // Networked instances belong to the room; the scene's own objects (view ids below 1000) stay.
    std::vector<int32_t> instances;
    // Ids are collected first because the loop below erases from the table. Sorting them makes the
    // order of destruction ascending whatever order the table has.
    for (const auto& [viewId, view] : m_views) {
        if (viewId >= net::kViewsPerActor) {
            instances.push_back(viewId);
        }
    }
    std::sort(instances.begin(), instances.end());
    for (int32_t viewId : instances) {
        m_world.Destroy(m_views.at(viewId)->gameObject());
        m_views.erase(viewId);
    }
    m_roomName.clear();
    // 0 means no actor, and both numbers are reset together.
    m_actor = m_master = 0;
    m_players.clear();
}

NetworkIdentity* NetworkSystem::Find(int32_t viewId) const {
    auto it = m_views.find(viewId);
    return it == m_views.end() ? nullptr : it->second;
}

// Finds a free id in this actor's own block, so peers cannot pick the same one. With 1000 ids per
// actor, actor 3 gets 3001, 3002 and so on to 3999, then starts again at 3001, skipping ids still
// in the table. Returns 0 when all 999 are taken; offset 0 is not used.
int32_t NetworkSystem::NextViewId() {
    for (int tries = 1; tries < net::kViewsPerActor; ++tries) {
        const int32_t n = m_nextView;
        // Steps through 1 to kViewsPerActor - 1. With 1000, 5 gives 6, and 999 % 999 + 1 gives 1.
        m_nextView = m_nextView % (net::kViewsPerActor - 1) + 1;
        const int32_t id = m_actor * net::kViewsPerActor + n;
        if (!m_views.count(id)) {
            return id;
        }
    }
    return 0;
}

void NetworkSystem::CreateCopy(const net::Instantiate& m) {
    const Template* tmpl = Resources::Load(m.templateName);
    if (!tmpl) {
        Log::Line("network: no template \"" + m.templateName + "\" for view " + std::to_string(m.viewId) +
                  "; the object is left out here");
        return;
    }
    // An id already in the table keeps its object, so a repeated message does not create a second
    // copy.
    if (m_views.count(m.viewId)) {
        return;
    }
    // The id, owner and data must be set before EndConstruction, because the identity's Awake
    // registers the view only if it already has its id.
    m_world.BeginConstruction();
    GameObject& object = engine::Instantiate(*tmpl, FromWire(m.position), FromWire(m.rotation));
    NetworkIdentity* view = object.GetComponent<NetworkIdentity>();
    if (!view) {
        view = &object.AddComponent<NetworkIdentity>();
    }
    view->viewID = m.viewId;
    view->ownerActor = m.owner;
    view->instantiationData = FromWire(m.data);
    m_world.EndConstruction();
}

// Creates this peer's copy at once, without waiting for the service, and then sends the message
// that lets other peers build theirs. Any refusal is logged and gives nullptr, with nothing
// created or sent.
GameObject* NetworkSystem::Instantiate(std::string_view templateName, Vec3 position, Quat rotation, int32_t group,
                                       std::span<const NetValue> data) {
    if (!inRoom()) {
        return nullptr;
    }
    const std::string name(templateName);
    const net::InstantiationRule* rule = m_policy.FindInstantiation(name);
    // Converted before the checks because the policy compares wire values; the same vector later
    // becomes the message's data.
    std::vector<net::Value> wire = ToWire(data);
    std::string refusal;
    if (!rule) {
        refusal = "the message policy does not list it";
    } else if (rule->sender == net::SenderRule::Master && m_actor != m_master) {
        refusal = "only the room host creates it";
    } else if (!net::MessagePolicy::Matches(rule->data, wire)) {
        refusal = "its instantiation data are not of the listed types";
    }
    const Template* tmpl = Resources::Load(name);
    if (refusal.empty() && !tmpl) {
        refusal = "no template of that name";
    }
    // An id is drawn only after the other checks pass, so a refused request does not advance the
    // numbering.
    const int32_t viewId = refusal.empty() ? NextViewId() : 0;
    if (refusal.empty() && viewId == 0) {
        refusal = "every view id of this actor is in use";
    }
    if (!refusal.empty()) {
        Log::Line("network: \"" + name + "\" not instantiated: " + refusal);
        return nullptr;
    }
    // As in CreateCopy, the identity is filled in before Awake can register it. A template without
    // an identity gets one here.
    m_world.BeginConstruction();
    GameObject& object = engine::Instantiate(*tmpl, position, rotation);
    NetworkIdentity* view = object.GetComponent<NetworkIdentity>();
    if (!view) {
        view = &object.AddComponent<NetworkIdentity>();
    }
    view->viewID = viewId;
    view->ownerActor = m_actor;
    view->instantiationData.assign(data.begin(), data.end());
    m_world.EndConstruction();

    net::Instantiate m;
    m.viewId = viewId;
    m.templateName = name;
    m.position = ToWire(position);
    m.rotation = ToWire(rotation);
    m.group = group;
    m.data = std::move(wire);
    m.sendTime = m_session.serviceTime();
    m_session.Send(m);
    return &object;
}

void NetworkSystem::Destroy(GameObject& object) {
    NetworkIdentity* view = object.GetComponent<NetworkIdentity>();
    // Outside a room, and for scene objects or ones without an identity, destruction is local and
    // no other peer is told.
    if (!inRoom() || !view || view->viewID < net::kViewsPerActor) {
        m_world.Destroy(object);
        return;
    }
    // Besides its owner only the room host may destroy an object (a pickup; the service checks which).
    if (view->ownerActor != m_actor && m_actor != m_master) {
        Log::Line("network: view " + std::to_string(view->viewID) + " not destroyed: it is not this peer's");
        return;
    }
    // The id is sent while the object still exists; the local copy then goes at once, without
    // waiting for an answer.
    m_session.Send(net::Destroy{view->viewID});
    m_views.erase(view->viewID);
    m_world.Destroy(object);
}

// Gives the reason a call may not be sent, or an empty string if it may. The missing rule is
// tested first because every later test reads the rule; after that the first failing test decides
// the reason.
std::string NetworkSystem::Check(const NetworkIdentity& view, const net::CallRule* rule, net::Target target,
                                 const std::vector<net::Value>& args) const {
    if (!rule) {
        return "the message policy does not list it";
    }
    if (rule->target != target) {
        return "it goes to other peers than asked";
    }
    if (!net::MessagePolicy::Matches(rule->args, args)) {
        return "its arguments are not of the listed types";
    }
    if (rule->sender == net::SenderRule::Master && m_actor != m_master) {
        return "only the room host sends it";
    }
    if (rule->sender == net::SenderRule::Owner && view.ownerActor != m_actor) {
        return "only the object's owner sends it";
    }
    // Refuses when the rule and the id disagree. A Scene rule with view 2001 compares true with
    // false and is refused, as is an instance rule with view 5; a Scene rule with view 5 compares
    // true with true and passes.
    if ((rule->via == net::CallVia::Scene) != (view.viewID < net::kViewsPerActor)) {
        return rule->via == net::CallVia::Scene ? "it goes through the room object" : "it goes through an instance";
    }
    return {};
}

// Sends a call that passes Check and logs one that does not; offline, or without a view id, it is
// dropped silently. The handler is not run here: this peer runs it only if the call comes back
// through Handle.
void NetworkSystem::SendCall(const NetworkIdentity& view, std::string_view method, net::Target target, int32_t actor,
                             std::span<const NetValue> args) {
    if (!inRoom() || view.viewID == 0) {
        return;
    }
    net::Call m;
    m.viewId = view.viewID;
    m.name = std::string(method);
    m.target = target;
    m.targetActor = actor;
    m.args = ToWire(args);
    const std::string refusal = Check(view, m_policy.FindCall(m.name), target, m.args);
    if (!refusal.empty()) {
        Log::Line("network: call \"" + m.name + "\" not sent: " + refusal);
        return;
    }
    // Stamped just before sending, since the receiver subtracts this time from its own service
    // time to get the delay.
    m.sendTime = m_session.serviceTime();
    m_session.Send(m);
}

void NetworkSystem::SendPose(const NetworkIdentity& view, uint16_t seq, Vec3 position, Quat rotation) {
    // Only instances stream poses; scene objects are left out. There is no policy check or log
    // line here.
    if (inRoom() && view.viewID >= net::kViewsPerActor) {
        m_session.Send(net::Pose{view.viewID, seq, m_session.serviceTime(), ToWire(position), ToWire(rotation)});
    }
}

void NetworkSystem::Register(NetworkIdentity& view) {
    // A view that registers under an id already in use takes over the entry.
    m_views[view.viewID] = &view;
}

void NetworkSystem::Unregister(NetworkIdentity& view) {
    auto it = m_views.find(view.viewID);
    // The pointer is compared as well as the id, so a view that dies after another took over its
    // id does not remove the newer one.
    if (it != m_views.end() && it->second == &view) {
        m_views.erase(it);
    }
}

} // namespace engine
