/*
 * Builds the multiplayer lobby in code: the room list, the buttons beside it and the popups over
 * it. The builders store the widgets the lobby has to change as pointers in its MultiplayerMenu
 * component, and the controls go the other way, finding the running lobby through
 * MultiplayerMenu::Instance at the moment of the click. A row of the list is a template of its
 * own, laid out with the same columns as the header so that the two line up. That template must be
 * registered before the scene is built. The network popup has a public builder, so other scenes
 * can use it too.
 */
#include "app/lobby_scene.h"

#include "online/check_network.h"
#include "online/multiplayer_menu.h"
#include "online/room_item.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "ui/ui_builder.h"

namespace game {
namespace {

using namespace ui::build;
using engine::GameObject;
using engine::Vec2;
using engine::Vec4;
using online::MultiplayerMenu;

// The list's columns: where each sits across a row (a fraction of its width) and how wide it is. Rows stretch
// with the screen, so the columns keep their places on any aspect ratio.
struct Column {
    // Localization key of the heading, and also the name of its node in the header.
    const char* term;
    float at;
    float width;
};
// On a canvas 1920 units wide the panel gets 1920 - 40 - 400 = 1480 and the header 1460, so this
// column is anchored 0.16 * 1460 = 233.6 units from the header's left edge.
constexpr Column kRoomColumn{"Lobby_Room", 0.16f, 340};
constexpr Column kCreatorColumn{"Lobby_Creator", 0.39f, 300};
constexpr Column kPlayersColumn{"Lobby_Players", 0.57f, 160};
constexpr Column kPingColumn{"Lobby_Ping", 0.68f, 140};
// The signal icon has no heading of its own; it sits just right of the ping.
constexpr float kSignalAt = 0.75f;
// Margins of the list's panel from the screen's edges: the title above, the buttons on the right, Back below.
constexpr float kListLeft = 40.0f, kListRight = 400.0f, kListBottom = 150.0f, kListTop = 150.0f;
// Also the top margin of the scrolling window, so the rows begin where the header ends.
constexpr float kHeaderHeight = 90.0f;

// Stretches `go` over its parent, less the given margins (canvas units).
void Stretch(GameObject& go, float left, float right, float bottom, float top) {
    // `go` must already have a RectTransform.
    auto* rect = go.GetComponent<engine::RectTransform>();
    rect->anchorMin = Vec2(0.0f);
    rect->anchorMax = Vec2(1.0f);
    rect->pivot = Vec2(0.5f);
    // With the anchors on the parent's corners, the size is a difference from the parent's, hence
    // the minus signs, and the centre shifts by half the difference of the margins. For the room
    // list (40, 400, 150, 150) that is -440 by -300 and a shift of -180: on a 1920 by 1080 canvas,
    // 1480 by 780 with the left edge at 960 - 180 - 740 = 40.
    rect->sizeDelta = Vec2(-(left + right), -(bottom + top));
    rect->anchoredPosition = Vec2((left - right) * 0.5f, (bottom - top) * 0.5f);
}

const Vec4 kLightButtonText{0.10f, 0.30f, 0.60f, 1.0f};
// Indexed by the number of bars less one: red for one bar, yellow for two, green for three.
const Vec4 kSignalColours[] = {{0.95f, 0.30f, 0.25f, 1.0f}, {1.00f, 0.80f, 0.20f, 1.0f}, {0.40f, 0.90f, 0.40f, 1.0f}};

// Every lobby control calls the lobby of the running scene.
std::function<void()> OnLobby(void (MultiplayerMenu::*op)()) {
    return [op] {
        // The lobby is looked up at the click and not captured, so a control holds no pointer to
        // it and does nothing when there is none.
        if (MultiplayerMenu* lobby = MultiplayerMenu::Instance) {
            (lobby->*op)();
        }
    };
}

// A signal icon: one, two or three rising bars.
GameObject& BuildSignal(engine::World& w, engine::Transform& parent, const char* name, int bars) {
    GameObject& icon = Node(w, parent, name, {.anchor = {kSignalAt, 0.5f}, .size = {54, 44}});
    for (int n = 0; n < bars; ++n) {
        // Heights run 14, 28, 42 and left edges 4, 21, 38, so the third bar ends at 38 + 12 = 50
        // across and 2 + 42 = 44 up, inside the 54 by 44 icon.
        const float height = 14.0f + 14.0f * float(n);
        GameObject& bar =
            Node(w, icon.transform(), "Bar",
                 {.anchor = {0, 0}, .pivot = {0, 0}, .position = {4.0f + 17.0f * float(n), 2}, .size = {12, height}});
        // All the bars of an icon share one colour, picked by their count; `bars` must be 1 to 3
        // to stay inside the table.
        Paint(bar, kSignalColours[bars - 1], "rect");
    }
    return icon;
}

// A control the lobby greys out: white, so greying changes its materials only and never leaves a tint behind
// on an entry that later shows another room.
engine::Button& MakeLightButton(engine::World& w, engine::Transform& parent, const char* name, const Rect& r,
                                const char* term, int fontSize, std::function<void()> onClick) {
    engine::Button& button = MakeButton(w, parent, name, r, kWhite, term, fontSize, std::move(onClick));
    engine::Text* label = button.gameObject().GetComponentInChildren<engine::Text>(true);
    label->color = kLightButtonText;
    // Dark text on white needs no shadow, so the one on the label is made fully transparent. This
    // relies on MakeButton giving its label a Shadow.
    label->GetComponent<engine::Shadow>()->effectColor = Vec4(0.0f);
    return button;
}

engine::Text& Cell(engine::World& w, engine::Transform& row, const char* name, const Column& c, int size,
                   Vec4 colour = kWhite) {
    // The text starts empty: the header sets it at once, while a row's cells are reached later
    // through the pointers kept in its RoomItem.
    return TextNode(w, row, name, {.anchor = {c.at, 0.5f}, .size = {c.width, 80}}, "", size, colour);
}

// One row of the room list: the room's name, its creator, players, ping with its signal, and a join button.
GameObject& BuildRoomItem(engine::World& w) {
    GameObject& go = w.CreateObject("Room Item");
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.sizeDelta = Vec2(1400.0f, MultiplayerMenu::kRowHeight); // the lobby stretches it over its list
    auto& item = go.AddComponent<online::RoomItem>();
    GameObject& back = Fill(w, go.transform(), "Back");
    Stretch(back, 10, 10, 6, 6);
    Paint(back, kSlot, "rounded");
    engine::Transform& t = go.transform();
    item.room = &Cell(w, t, "Room", kRoomColumn, 36, kGold);
    item.creator = &Cell(w, t, "Creator", kCreatorColumn, 32);
    item.players = &Cell(w, t, "Players", kPlayersColumn, 34);
    // Takes the ping column's place but 100 units of width instead of 140, which widens the gap to
    // the signal icon. Cell does not read the term, so it can be null.
    item.ping = &Cell(w, t, "Ping", {nullptr, kPingColumn.at, 100}, 32);
    // The three icons are built on the same spot and would overlap if shown together; separate
    // pointers let the item show the one that fits.
    item.low = &BuildSignal(w, t, "Low", 1);
    item.med = &BuildSignal(w, t, "Med", 2);
    item.high = &BuildSignal(w, t, "High", 3);
    // Unlike the lobby's other controls, this one calls its own row, since the row knows which
    // room it shows. The button sits under the item's object, so the captured reference lasts as
    // long as the button.
    engine::Button& join = MakeLightButton(
        w, t, "Join", {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-24, 0}, .size = {200, 76}}, "Lobby_Join",
        36, [&item] { item.Join(); });
    item.button = &join.gameObject();
    return go;
}

GameObject& BuildCanvas(engine::World& w, const char* name) {
    GameObject& root = w.CreateObject(name);
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.anchorMin = Vec2(0.0f);
    rect.anchorMax = Vec2(1.0f);
    root.AddComponent<engine::Canvas>();
    // Sets the units for the sizes and positions in this file: they are meant for a 1920 by 1080
    // screen.
    root.AddComponent<engine::CanvasScaler>().referenceResolution = Vec2(1920, 1080);
    return root;
}

void BuildRoomList(engine::World& w, engine::Transform& top, MultiplayerMenu& lobby) {
    GameObject& panel = Fill(w, top, "Room List");
    Stretch(panel, kListLeft, kListRight, kListBottom, kListTop);
    Paint(panel, kPanel, "rect");
    GameObject& header = Fill(w, panel.transform(), "Header");
    auto* headerRect = header.GetComponent<engine::RectTransform>();
    headerRect->anchorMin = Vec2(0.0f, 1.0f);
    headerRect->pivot = Vec2(0.5f, 1.0f);
    // The header is 20 units narrower than the panel, matching the 10-unit margins on both sides
    // of the window below, so a column's fraction falls at the same place in the header and in a
    // row. anchorMax is left as Fill set it.
    headerRect->sizeDelta = Vec2(-20.0f, kHeaderHeight);
    headerRect->anchoredPosition = Vec2(0.0f, 0.0f);
    for (const Column& c : {kRoomColumn, kCreatorColumn, kPlayersColumn, kPingColumn}) {
        Cell(w, header.transform(), c.term, c, 32, kEnergy).text = engine::Localization::Get(c.term);
    }
    GameObject& window = Fill(w, panel.transform(), "Rooms");
    Stretch(window, 10, 10, 10, kHeaderHeight);
    auto& scroll = window.AddComponent<engine::ScrollRect>();
    GameObject& content = w.CreateObject("Room Root", &window.transform());
    auto& rect = content.AddComponent<engine::RectTransform>();
    rect.anchorMin = Vec2(0.0f, 1.0f);
    rect.anchorMax = Vec2(1.0f, 1.0f);
    rect.pivot = Vec2(0.5f, 1.0f);
    // Starts with no height, as there are no rows yet; the top pivot makes it grow downward from
    // the top of the window.
    rect.sizeDelta = Vec2(0.0f, 0.0f);
    scroll.content = &rect;
    // The lobby and the scroll view share this rect: rows put under it are what the view scrolls.
    lobby.roomRoot = &rect;
}

engine::Popup& BuildLoadingPopup(engine::World& w, engine::Transform& top, MultiplayerMenu& lobby) {
    engine::Popup& popup = MakePopup(w, top, "Loading Popup", {900, 340}, "Lobby_Loading");
    // The popup's first child is its panel; contents go under that. The popup builders here all
    // depend on MakePopup keeping this order.
    engine::Transform& panel = *popup.transform().GetChild(0);
    lobby.message = &TextNode(w, panel, "Message", {.position = {0, -40}, .size = {840, 90}}, "", 40);
    // Nothing added here lets the player dismiss this popup, unlike the others.
    return popup;
}

engine::Popup& BuildCreatePopup(engine::World& w, engine::Transform& top, MultiplayerMenu& lobby) {
    engine::Popup& popup = MakePopup(w, top, "Create Popup", {1000, 620}, "Lobby_CreateRoom");
    engine::Transform& panel = *popup.transform().GetChild(0);
    TextNode(w, panel, "Caption", {.position = {0, 110}, .size = {900, 60}},
             engine::Localization::Get("Lobby_RoomName"), 34);
    GameObject& field = Node(w, panel, "Room Name", {.position = {0, 30}, .size = {700, 90}});
    auto& input = field.AddComponent<engine::InputField>();
    // OnLobby returns a function that is called on the spot. The new text is dropped, since
    // ValidateText takes no argument; the lobby has the field itself in `roomNameInput`.
    input.onValueChanged.push_back([](const std::string&) { OnLobby (&MultiplayerMenu::ValidateText)(); });
    lobby.roomNameInput = &input;
    lobby.roomNameError =
        &TextNode(w, panel, "Room Name Error", {.position = {0, -50}, .size = {900, 60}}, "", 32, kRageFull);
    engine::Button& create =
        MakeLightButton(w, panel, "Create", {.anchor = {0.5f, 0}, .position = {170, 80}, .size = {300, 100}},
                        "Lobby_Create", 44, [] {});
    // The click needs the button's own caption, which exists only once the button is made. So the
    // button is created with an empty handler, and the line below replaces it; back() is that
    // handler as long as MakeButton adds it last.
    engine::Text* caption = create.gameObject().GetComponentInChildren<engine::Text>(true);
    create.onClick.back() = [caption] {
        // This `lobby` is the one running at the click and hides the parameter of the same name,
        // which is not captured.
        if (MultiplayerMenu* lobby = MultiplayerMenu::Instance) {
            lobby->Click_CreateRoom(caption);
        }
    };
    lobby.createRoomButton = &create;
    engine::Button& cancel =
        MakeButton(w, panel, "Cancel", {.anchor = {0.5f, 0}, .position = {-170, 80}, .size = {300, 100}}, kSlot,
                   "Lobby_Cancel", 44, [&popup] { popup.Close(); });
    // Cancel doubles as the popup's back button, so both ways out do the same thing. It only
    // closes the popup; the lobby is not told.
    popup.backButton = &cancel;
    return popup;
}

engine::Popup& BuildDisconnectPopup(engine::World& w, engine::Transform& top) {
    engine::Popup& popup = MakePopup(w, top, "Disconnect Popup", {1000, 500}, "Lobby_Disconnected");
    engine::Transform& panel = *popup.transform().GetChild(0);
    TextNode(w, panel, "Hint", {.position = {0, 20}, .size = {900, 100}},
             engine::Localization::Get("Lobby_Disconnected_Hint"), 34);
    // Neither button closes this popup itself; both hand over to the lobby.
    MakeButton(w, panel, "Reconnect", {.anchor = {0.5f, 0}, .position = {170, 80}, .size = {300, 100}}, kButton,
               "Lobby_Reconnect", 40, OnLobby(&MultiplayerMenu::Click_Connect));
    popup.backButton = &MakeButton(w, panel, "Back", {.anchor = {0.5f, 0}, .position = {-170, 80}, .size = {300, 100}},
                                   kSlot, "Menu_Back", 40, OnLobby(&MultiplayerMenu::Click_Back));
    return popup;
}

void BuildLobby(engine::World& w) {
    GameObject& cameraObject = w.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();

    GameObject& lobbyObject = w.CreateObject("MultiplayerMenu");
    // The component is created before the widgets because the builders below write their pointers
    // into it.
    auto& lobby = lobbyObject.AddComponent<MultiplayerMenu>();
    // The result is dereferenced at once, so "Room Item" must be registered before this scene
    // loads; RegisterLobbyScene does both.
    lobby.roomPrefab = *engine::Resources::Load("Room Item");

    GameObject& canvas = BuildCanvas(w, "Lobby Canvas");
    engine::Transform& top = canvas.transform();
    Paint(Fill(w, top, "Background"), Vec4(0.10f, 0.16f, 0.26f, 1.0f), "rect");
    TextNode(w, top, "Title", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {60, -40}, .size = {900, 100}},
             engine::Localization::Get("Lobby_Title"), 72, kGold)
        .alignment = engine::TextAnchor::MiddleLeft;
    BuildRoomList(w, top, lobby);
    // The button's 320 units and its 50 from the edge take 370 of the 400 that kListRight keeps
    // free, which leaves 30 to the list.
    MakeButton(w, top, "Quick Match",
               {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-50, 120}, .size = {320, 200}}, kVideoButton,
               "Lobby_QuickMatch", 44, OnLobby(&MultiplayerMenu::Click_QuickMatch));
    MakeButton(w, top, "Create Room",
               {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-50, -120}, .size = {320, 140}}, kButton,
               "Lobby_CreateRoom", 44, OnLobby(&MultiplayerMenu::Open_CreateRoom));
    // Reaches from 30 to 130 units above the bottom edge, under the list, which starts at 150. It
    // is also the canvas's back button.
    canvas.GetComponent<engine::Canvas>()->backButton =
        &MakeButton(w, top, "Back", {.anchor = {0, 0}, .pivot = {0, 0}, .position = {40, 30}, .size = {260, 100}},
                    kSlot, "Menu_Back", 44, OnLobby(&MultiplayerMenu::Click_Back));

    lobby.createPopup = &BuildCreatePopup(w, top, lobby);
    lobby.disconnectPopup = &BuildDisconnectPopup(w, top);
    lobby.loadingPopup = &BuildLoadingPopup(w, top, lobby);
    // The flag is set here and not in the builder, so another scene using the popup decides for
    // itself.
    BuildCheckNetwork(w, top, true).startCheck = true;
}

} // namespace

online::CheckNetwork& BuildCheckNetwork(engine::World& w, engine::Transform& parent, bool backToMenu) {
    engine::Popup& popup = MakePopup(w, parent, "Network Popup", {1000, 500}, "Network_Title");
    engine::Transform& panel = *popup.transform().GetChild(0);
    TextNode(w, panel, "Hint", {.position = {0, 20}, .size = {900, 100}}, engine::Localization::Get("Network_Hint"),
             34);
    GameObject& checkObject = w.CreateObject("CheckNetwork", &parent);
    auto& check = checkObject.AddComponent<online::CheckNetwork>();
    check.popup = &popup;
    // Beside Back, Retry moves 170 right of the centre to mirror Back at -170; without Back it
    // stays in the middle.
    const float retryX = backToMenu ? 170.0f : 0.0f;
    MakeButton(w, panel, "Retry", {.anchor = {0.5f, 0}, .position = {retryX, 80}, .size = {300, 100}}, kButton,
               "Network_Retry", 40, [] {
                   // Looked up at the click, as the lobby's controls do, so nothing happens once
                   // the checker is gone.
                   if (online::CheckNetwork* network = online::CheckNetwork::Instance) {
                       network->Retry();
                   }
               });
    // With `backToMenu` the way out leaves for the menu scene; otherwise a corner button just
    // closes the popup and the player stays in the scene.
    if (backToMenu) {
        popup.backButton =
            &MakeButton(w, panel, "Back", {.anchor = {0.5f, 0}, .position = {-170, 80}, .size = {300, 100}}, kSlot,
                        "Menu_Back", 40, [] { engine::SceneManager::LoadScene("Menu"); });
    } else {
        popup.backButton = &MakeButton(w, panel, "Close",
                                       {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-20, -20}, .size = {90, 90}},
                                       kSlot, nullptr, 0, [&popup] { popup.Close(); });
        // The button was made with a null term, so its caption, a plain X that needs no
        // translation, is added by hand.
        Label(Fill(w, popup.backButton->transform(), "Label"), "X", 48);
    }
    return check;
}

void RegisterLobbyScene() {
    // The row is registered along with the scene because BuildLobby cannot run without it.
    engine::Resources::Register("Room Item", BuildRoomItem);
    engine::SceneManager::Register("_MatchMaking", BuildLobby);
}

} // namespace game
