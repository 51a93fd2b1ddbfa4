#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/scene/template.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class InputField;
class Popup;
class RectTransform;
class Text;
struct Material;
struct NetEventInfo;
struct NetRoomInfo;
struct NetRoomOptions;
} // namespace engine

namespace online {

class RoomItem;

/// The lobby scene "_MatchMaking": connects to the room service, keeps the list of open rooms on screen, and
/// hands over to the online match scene with a room to join, a room it created, or a quick match. It joins no
/// room itself; what it hands over is the toolkit's `roomName` and `bots`. One per lobby scene, reachable
/// through `Instance`; every widget field points into the lobby's own hierarchy.
class MultiplayerMenu : public engine::Component {
public:
    static inline MultiplayerMenu* Instance = nullptr;

    /// The service this game speaks to: its region and the version every peer must share.
    static constexpr const char* kRegion = "cn";
    static constexpr const char* kGameVersion = "0.1";
    /// Height of one room entry in the list, canvas units.
    static constexpr float kRowHeight = 100.0f;
    /// Width of a room name as the toolkit measures it (a character outside ASCII counts two).
    static constexpr int32_t kNameMin = 6;
    static constexpr int32_t kNameMax = 14;

    uint8_t maxPlayers = 10;       ///< player limit of the rooms this peer creates
    int32_t displayMaxPlayers = 8; ///< capacity shown in the list; rooms with this many count as full
    int32_t maxRoomDisplay = 50;   ///< room entries made for the list
    float refreashRate = 5.0f;     ///< seconds between refreshes of the list

    /// The scene the transition loads, and its fade.
    std::string transition = "_OnlineScene";
    float transitionSeconds = 1.0f;
    engine::Vec4 fadeColor{0.0f, 0.0f, 0.0f, 1.0f};

    engine::Popup* loadingPopup = nullptr;
    engine::Popup* createPopup = nullptr;
    engine::Popup* disconnectPopup = nullptr;
    engine::Text* message = nullptr; ///< the loading popup's status line
    engine::InputField* roomNameInput = nullptr;
    engine::Text* roomNameError = nullptr;
    engine::Button* createRoomButton = nullptr;
    engine::Material* gray = nullptr;
    engine::Material* grayText = nullptr;
    engine::Template roomPrefab;               ///< one entry of the list
    engine::RectTransform* roomRoot = nullptr; ///< the scrolling content that holds the entries

    std::vector<RoomItem*> itemList;

    void Click_Connect();
    void Open_CreateRoom();
    /// Checks the typed room name's width after each change; the create button only works for a fitting one.
    void ValidateText();
    /// Creates a room named as typed in `roomNameInput`; the argument is the control's caption, not used.
    void Click_CreateRoom(engine::Text* caption);
    void Click_QuickMatch();
    void Click_JoinRoom(const std::string& name);
    /// Back to the menu scene; the connection stays for the next visit.
    void Click_Back();

    /// The list as the service has it now: entries filled, the rest hidden, the content sized for every room.
    void DisplayRoomList();

    /// The name this peer shows online: the stored "nickname" when it verifies, else the signed-in account's
    /// name, else the device's name.
    static std::string GetNickname();
    /// The options of a room created here: this peer's ping and `creator`, shown in the lobby, and `maxPlayers`.
    engine::NetRoomOptions GetRoomOptions(const std::string& creator) const;
    /// Whether a room name fits the width rule.
    static bool NameFits(const std::string& name);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnNetwork(const engine::NetEventInfo& event);
    void FillItem(RoomItem& item, const engine::NetRoomInfo& room) const;
    void SetGray(engine::GameObject& target, bool on) const;
    void SetMessage(const std::string& text);
    /// Loads the match scene; when it cannot, the lobby stays usable (popups closed, no room kept).
    void PerformTransition();
    engine::Routine RefreashRoom();
    engine::Routine QuickMatchRoutine();

    int m_listener = 0;
};

} // namespace online
