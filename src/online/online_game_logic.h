#pragma once

#include "match/online_match.h"
#include "platform/core/component.h"
#include "platform/net/network.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Popup;
}

namespace online {

/// The room logic of the online match scene, on the room object beside the match manager: it gets this peer
/// into the room the lobby chose, creates this peer's fighter, tells every peer who the room host is, follows
/// peers entering and leaving and the host changing, and handles leaving, pausing, losing the room and
/// rejoining it.
class OnlineGameLogic : public engine::Component, public match::OnlineRoom {
public:
    static inline OnlineGameLogic* Instance = nullptr;
    /// This peer's player id in the match; kept across a rejoin, -1 outside a match.
    static inline int32_t playerID = -1;
    /// The room host's player id as last announced.
    static inline int32_t masterID = 0;
    /// The last measured one-way delay of a timed message, seconds.
    static inline float deltaTime = 0.0f;

    engine::NetworkIdentity* roomView = nullptr;
    engine::Popup* reconnectPopup = nullptr;
    engine::Popup* roomFailedPopup = nullptr;
    engine::Popup* loadingPopup = nullptr;
    engine::Popup* waitingPopup = nullptr;
    /// Leaves the match scene; none stays (a headless run ends on its own).
    std::function<void()> transition;

    void CreatePlayer();
    static void TagPlayer(int32_t pid);
    void TaggedPlayer(int32_t pid, const engine::NetMessageInfo& info);
    void Click_Retry();
    void Click_Failed();
    void Click_LeaveMatch();
    /// The online name: the stored nickname when it verifies, else the device's name.
    static std::string GetNickname();

    void CloseWaitingPopup() override;
    void ForgetPlayer() override { playerID = -1; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// The application was paused (true) or came back (false); a pause leaves the room.
    void OnApplicationPause(bool paused) override;

private:
    void OnNetworkEvent(const engine::NetEventInfo& event);
    void BindCalls(engine::NetworkIdentity& view);
    void RoomLost();
    void Leave();

    int m_listener = 0;
};

} // namespace online
