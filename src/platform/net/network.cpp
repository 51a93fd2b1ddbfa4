/*
 * Forwards the game's static network calls to the NetworkSystem of the current world and gives the
 * offline answer (false, 0, empty or nullptr) when there is none. Connect and AddListener create
 * that system if it is missing; the state queries only look it up, so asking about the network
 * never brings it into being. The identity component uses the same lookup: it registers its view
 * id on Awake, sends its calls through the system, and picks the handler for an incoming call by
 * name.
 */
#include "platform/net/network.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/network_system.h"
#include "platform/net/wire/protocol.h"

namespace engine {
namespace {

// Where the service is comes from the command line, once per process; the connection itself is the world's.
NetworkConfig& Config() {
    // Built on first use and kept for the whole process, so it outlasts any single world.
    // NetworkSystem::Connect reads it afresh, so a later Configure takes effect at the next
    // Connect.
    static NetworkConfig config;
    return config;
}

NetworkSystem* Current() {
    // Either the world or its system may be absent; both cases end as nullptr, which callers treat
    // as offline.
    World* world = World::TryCurrent();
    return world ? world->GetSystem<NetworkSystem>() : nullptr;
}

} // namespace

void Network::Configure(NetworkConfig config) {
    Config() = std::move(config);
}

const NetworkConfig& Network::config() {
    return Config();
}

bool Network::Connect(std::string_view gameVersion, std::string_view region, std::string_view nickname) {
    return NetworkSystem::Of(World::Current()).Connect(gameVersion, region, nickname);
}

void Network::Disconnect() {
    if (NetworkSystem* s = Current()) {
        s->Disconnect();
    }
}

bool Network::connected() {
    NetworkSystem* s = Current();
    return s && s->connected();
}

bool Network::online() {
    NetworkSystem* s = Current();
    return s && s->online();
}

bool Network::insideLobby() {
    NetworkSystem* s = Current();
    return s && s->insideLobby();
}

std::vector<NetRoomInfo> Network::GetRoomList() {
    NetworkSystem* s = Current();
    return s ? s->rooms() : std::vector<NetRoomInfo>{};
}

void Network::CreateRoom(std::string_view name, const NetRoomOptions& options) {
    if (NetworkSystem* s = Current()) {
        s->CreateRoom(name, options);
    }
}

void Network::JoinRoom(std::string_view name) {
    if (NetworkSystem* s = Current()) {
        s->JoinRoom(name);
    }
}

void Network::LeaveRoom() {
    if (NetworkSystem* s = Current()) {
        s->LeaveRoom();
    }
}

std::string Network::roomName() {
    NetworkSystem* s = Current();
    return s ? s->roomName() : std::string{};
}

std::vector<int32_t> Network::players() {
    std::vector<int32_t> actors;
    if (NetworkSystem* s = Current()) {
        for (const auto& [actor, nick] : s->players()) {
            actors.push_back(actor);
        }
    }
    return actors;
}

std::string Network::nickname(int32_t actor) {
    NetworkSystem* s = Current();
    if (!s) {
        return {};
    }
    auto it = s->players().find(actor);
    return it == s->players().end() ? std::string{} : it->second;
}

int32_t Network::localActor() {
    NetworkSystem* s = Current();
    return s ? s->localActor() : 0;
}

int32_t Network::GetPing() {
    NetworkSystem* s = Current();
    return s && s->connected() ? s->ping() : 0;
}

int Network::AddListener(std::function<void(const NetEventInfo&)> listener) {
    return NetworkSystem::Of(World::Current()).AddListener(std::move(listener));
}

void Network::RemoveListener(int id) {
    if (NetworkSystem* s = Current()) {
        s->RemoveListener(id);
    }
}

void Network::SetFaultMode(const NetFaultMode& mode) {
    if (NetworkSystem* s = Current()) {
        s->SetFaultMode(mode);
    }
}

bool Network::inRoom() {
    NetworkSystem* s = Current();
    return s && s->inRoom();
}

bool Network::isMasterClient() {
    NetworkSystem* s = Current();
    // The room check is needed: ClearRoom sets both actor numbers to 0, so comparing them alone
    // would make every peer outside a room its host.
    return s && s->inRoom() && s->localActor() == s->masterActor();
}

double Network::time() {
    NetworkSystem* s = Current();
    return s && s->connected() ? s->time() : 0.0;
}

float Network::oneWayDelay() {
    NetworkSystem* s = Current();
    return s && s->connected() ? s->oneWayDelay() : 0.0f;
}

GameObject* Network::Instantiate(std::string_view templateName, Vec3 position, Quat rotation, int32_t group,
                                 std::initializer_list<NetValue> data) {
    NetworkSystem* s = Current();
    return s ? s->Instantiate(templateName, position, rotation, group, data) : nullptr;
}

void Network::Destroy(GameObject& object) {
    if (NetworkSystem* s = Current()) {
        s->Destroy(object);
    } else {
        // Without a network system the object is purely local, so the world destroys it directly.
        World::Current().Destroy(object);
    }
}

// Linear search that returns the first match. The pointer leads into `customProperties` and holds
// only while that vector is unchanged.
const NetValue* NetRoomInfo::Property(std::string_view key) const {
    for (const auto& [k, v] : customProperties) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

bool NetworkIdentity::isMine() const {
    if (!Network::inRoom()) {
        return true;
    }
    // Owner 0 marks a scene object, which counts as the room host's. Otherwise the numbers must
    // match: an object of actor 2 is mine on actor 2 and on nobody else, the host included.
    return ownerActor == 0 ? Network::isMasterClient() : ownerActor == Network::localActor();
}

void NetworkIdentity::RPC(std::string_view method, RpcTarget target, std::initializer_list<NetValue> args) {
    // Indexed by the value of RpcTarget, so the entries must keep that enum's order: MasterClient
    // is 1 and picks net::Target::Master.
    static constexpr net::Target kTargets[] = {net::Target::Others, net::Target::Master, net::Target::All};
    if (NetworkSystem* s = Current()) {
        s->SendCall(*this, method, kTargets[int(target)], 0, args);
    }
}

void NetworkIdentity::RPC(std::string_view method, int32_t actor, std::initializer_list<NetValue> args) {
    if (NetworkSystem* s = Current()) {
        s->SendCall(*this, method, net::Target::Actor, actor, args);
    }
}

void NetworkIdentity::SetHandler(std::string method, NetCallHandler handler) {
    // A second handler for the same method replaces the first.
    m_handlers[std::move(method)] = std::move(handler);
}

bool NetworkIdentity::Receive(std::string_view method, std::span<const NetValue> args, const NetMessageInfo& info) {
    auto it = m_handlers.find(std::string(method));
    if (it == m_handlers.end()) {
        Log::Line("network: no handler for \"" + std::string(method) + "\" on view " + std::to_string(viewID));
        return false;
    }
    it->second(args, info);
    return true;
}

void NetworkIdentity::Awake() {
    // Registers only with a non-zero id, so whoever creates an instance must set `viewID` before
    // Awake runs; an id set later is not picked up here.
    if (viewID != 0) {
        if (NetworkSystem* s = Current()) {
            s->Register(*this);
            m_registered = viewID;
        }
    }
}

void NetworkIdentity::OnDestroy() {
    // Non-zero only if Awake did register, so objects that never entered the system's table skip
    // the removal.
    if (m_registered != 0) {
        if (NetworkSystem* s = Current()) {
            s->Unregister(*this);
        }
    }
}

} // namespace engine
