/*
 * Takes this peer through its stay in a room: Start creates the fighter at once, joins the chosen
 * room first or leaves the scene, and from then on the network events received through the
 * listener drive the rest. CreatePlayer is reached from Start on the master client and from
 * JoinedRoom on a peer that had to join. The host's id travels as an RPC from TagPlayer to
 * TaggedPlayer. The GameManager on the same object runs the match and is started or stopped from
 * here when the host changes or the room is lost. The ids are static, so they outlive the
 * component.
 */
#include "online/online_game_logic.h"

#include "frontend/profile.h"
#include "match/game_manager.h"
#include "match/tool_kit.h"
#include "online/message_catalogue.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/popup.h"

#include <unistd.h>

namespace online {
namespace {

using engine::NetMessageInfo;

// One byte of the zeroed buffer is held back, so the name stays terminated even when gethostname
// cuts a long one short.
std::string DeviceName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "Player";
    }
    return name;
}

void Show(engine::Popup* popup, bool open) {
    if (popup) {
        open ? popup->Open() : popup->Close();
    }
}

// The result is dereferenced unchecked, so a GameManager must sit on the same game object as the
// caller.
match::GameManager& Match(const engine::Component& c) {
    return *c.GetComponent<match::GameManager>();
}

} // namespace

std::string OnlineGameLogic::GetNickname() {
    return frontend::Profile::OnlineName("", DeviceName());
}

void OnlineGameLogic::Awake() {
    Instance = this;
    gameObject().world().providers().Provide<match::OnlineRoom>(*this);
    // Clamped at zero because a message can carry a server time slightly ahead of this peer's
    // reading. Sent at 12.00 and handled at 12.08 stores 0.08; sent at 12.10 it stores 0.
    MessageCatalogue::storeDelay = [](const NetMessageInfo& info) {
        deltaTime = float(std::max(0.0, engine::Network::time() - info.sentServerTime));
    };
    // The callback captures this, so OnDestroy must remove it by this handle before the object is
    // gone.
    m_listener = engine::Network::AddListener([this](const engine::NetEventInfo& e) { OnNetworkEvent(e); });
}

void OnlineGameLogic::OnDestroy() {
    engine::Network::RemoveListener(m_listener);
    gameObject().world().providers().Withdraw<match::OnlineRoom>(*this);
    // Another instance may have run Awake before this one is destroyed; the test keeps its
    // Instance and delay hook in place.
    if (Instance == this) {
        Instance = nullptr;
        MessageCatalogue::storeDelay = nullptr;
    }
}

void OnlineGameLogic::Start() {
    roomView = GetComponent<engine::NetworkIdentity>();
    if (roomView) {
        // The handlers are bound before this peer creates a fighter or asks to join, so no call of
        // the room finds them missing.
        BindCalls(*roomView);
    }
    if (engine::Network::connected() && engine::Network::isMasterClient()) {
        CreatePlayer();
    } else if (engine::Network::connected() && !match::ToolKit::roomName.empty()) {
        Show(loadingPopup, true);
        engine::Network::JoinRoom(match::ToolKit::roomName);
    } else {
        playerID = -1;
        Leave();
    }
}

void OnlineGameLogic::BindCalls(engine::NetworkIdentity& view) {
    using C = MessageCatalogue;
    C::Bind<int32_t>(view, "TaggedPlayer", [this](int32_t pid, const NetMessageInfo& m) { TaggedPlayer(pid, m); });
    C::Bind<std::vector<int32_t>, std::vector<int32_t>, std::vector<int32_t>, std::vector<int32_t>, int32_t>(
        view, "OnlineStart",
        [this](std::vector<int32_t> ids, std::vector<int32_t> scores, std::vector<int32_t> kills,
               std::vector<int32_t> levels, int32_t timer, const NetMessageInfo& m) {
            Match(*this).OnlineStart(ids, scores, kills, levels, timer, m.sentServerTime);
        });
    C::Bind<>(view, "EndOnline", [this](const NetMessageInfo&) { Match(*this).EndOnline(); });
}

void OnlineGameLogic::CreatePlayer() {
    // An id from before a rejoin is kept: a peer that first came in as actor 3 and returns as
    // actor 5 still plays as id 3, and the event below records both numbers.
    if (playerID == -1) {
        playerID = engine::Network::localActor();
    }
    engine::EventLog::Emit("online_joined", {{"pid", playerID},
                                             {"actor", engine::Network::localActor()},
                                             {"room", engine::Network::roomName()},
                                             {"host", engine::Network::isMasterClient()}});
    if (engine::Network::isMasterClient()) {
        Show(waitingPopup, true);
    }
    match::GameManager& gm = Match(*this);
    const engine::Quat rotation = engine::Yaw(float(engine::Random::Range(0, 360)));
    // Snap may find no place for the random spot; the fighter then starts at this object's own
    // position.
    const engine::Vec3 position = match::GameManager::Snap(gm.GetRandomSpawnPos()).value_or(transform().position());
    using match::ToolKit;
    // The values are positional: nickname, player id, model, then the five skill levels. Whoever
    // reads them on the other side depends on this order.
    engine::Network::Instantiate("Owner_Online", position, rotation, 0,
                                 {GetNickname(), playerID, ToolKit::modelName, ToolKit::skill1Level,
                                  ToolKit::skill2Level, ToolKit::skill3Level, ToolKit::skill4Level,
                                  ToolKit::skill5Level});
}

// Static, so it works through Instance, and does nothing while there is no instance or the room
// object has no network identity.
void OnlineGameLogic::TagPlayer(int32_t pid) {
    engine::Log::Line("TagPlayer: " + std::to_string(playerID));
    if (Instance && Instance->roomView) {
        Instance->roomView->RPC("TaggedPlayer", engine::RpcTarget::All, {pid});
    }
}

// Runs on the announcing peer too, since the RPC goes to all, and so every peer takes the host's
// id from the same message.
void OnlineGameLogic::TaggedPlayer(int32_t pid, const NetMessageInfo&) {
    masterID = pid;
    engine::Log::Line("TaggedPlayer: " + std::to_string(pid));
    engine::EventLog::Emit("host", {{"pid", pid}});
}

void OnlineGameLogic::CloseWaitingPopup() {
    Show(waitingPopup, false);
}

void OnlineGameLogic::OnNetworkEvent(const engine::NetEventInfo& e) {
    match::GameManager& gm = Match(*this);
    switch (e.type) {
    case engine::NetEvent::JoinedRoom:
        engine::Log::Line("Player ID: " + std::to_string(engine::Network::localActor()));
        Show(loadingPopup, false);
        CreatePlayer();
        break;
    case engine::NetEvent::JoinRoomFailed:
        engine::Log::Line("online: joining \"" + match::ToolKit::roomName + "\" failed: " + e.message);
        Show(loadingPopup, false);
        Show(roomFailedPopup, true);
        engine::EventLog::Emit("online_join_failed", {{"room", match::ToolKit::roomName}, {"reason", e.message}});
        break;
    case engine::NetEvent::PlayerEnteredRoom:
        engine::Log::Line("OnPlayerEnteredRoom: " + engine::Network::nickname(e.actor));
        // Only the master client announces the host, and it does so at each entry because the
        // newcomer was not in the room for the earlier announcements.
        if (engine::Network::isMasterClient()) {
            masterID = engine::Network::localActor();
            TagPlayer(masterID);
        }
        break;
    case engine::NetEvent::PlayerLeftRoom:
        engine::Log::Line("OnPlayerLeftRoom: actor " + std::to_string(e.actor));
        break;
    case engine::NetEvent::MasterClientSwitched:
        engine::Log::Line("OnMasterClientSwitched");
        engine::EventLog::Emit("host_change", {{"actor", e.actor}, {"me", engine::Network::isMasterClient()}});
        // The peer that has just become host names itself to the others and then takes over
        // running the match. Once the match has ended there is nothing to take over.
        if (engine::Network::isMasterClient() && !gm.matchEnd) {
            masterID = engine::Network::localActor();
            TagPlayer(masterID);
            gm.ServerStart();
        }
        break;
    case engine::NetEvent::LeftRoom:
        engine::Log::Line("OnLeftRoom");
        RoomLost();
        break;
    case engine::NetEvent::Disconnected:
        // Losing the service loses the room with it.
        engine::Log::Line("online: the room service is gone: " + e.message);
        RoomLost();
        break;
    default:
        break;
    }
}

// Reached from both LeftRoom and Disconnected. The match's server side is stopped in either case,
// but the reconnect popup is offered only while the match is still undecided by matchEnd.
void OnlineGameLogic::RoomLost() {
    match::GameManager& gm = Match(*this);
    gm.ServerStop();
    if (!gm.matchEnd) {
        Show(reconnectPopup, true);
        engine::EventLog::Emit("online_lost", {{"pid", playerID}});
    }
}

// Escape gives up the room but not playerID, so after the reconnect popup Click_Retry can return
// under the same id. Click_LeaveMatch is the way out that forgets the id.
void OnlineGameLogic::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Escape) && engine::Network::inRoom()) {
        engine::Network::LeaveRoom();
    }
}

void OnlineGameLogic::OnApplicationPause(bool paused) {
    if (paused && engine::Network::inRoom()) {
        engine::Network::LeaveRoom();
    }
}

// The loading popup stays up until JoinedRoom or JoinRoomFailed arrives. Without a connection or a
// room name no rejoin is possible, so the id is dropped and the scene left.
void OnlineGameLogic::Click_Retry() {
    if (engine::Network::connected() && !match::ToolKit::roomName.empty()) {
        engine::Log::Line("Rejoin room: " + match::ToolKit::roomName);
        Show(reconnectPopup, false);
        Show(loadingPopup, true);
        engine::Network::JoinRoom(match::ToolKit::roomName);
        return;
    }
    playerID = -1;
    Leave();
}

void OnlineGameLogic::Click_Failed() {
    playerID = -1;
    Leave();
}

void OnlineGameLogic::Click_LeaveMatch() {
    playerID = -1;
    engine::Network::LeaveRoom();
    Leave();
}

// Calling an empty std::function throws, hence the test.
void OnlineGameLogic::Leave() {
    if (transition) {
        transition();
    }
}

} // namespace online
