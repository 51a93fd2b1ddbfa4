/*
 * Checks which room a quick match picks from a hand-built lobby list and which options a newly
 * created room publishes. The choice comes back as an index into the list, or -1 when no room
 * qualifies.
 */
#include "online/quick_match.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

engine::NetRoomInfo Room(const char* name, int32_t players, int32_t ping) {
    engine::NetRoomInfo room;
    room.name = name;
    room.playerCount = players;
    // Two places above the capacity of 8 the test passes in, so a room with 8 players has space by
    // its own limit and must still be turned down.
    room.maxPlayers = 10;
    room.customProperties = {{"p", ping}, {"c", std::string("host")}};
    return room;
}

TEST(QuickMatch, PicksTheLowestPingRoomBelowTheShownCapacity) {
    struct Case {
        const char* what;
        std::vector<engine::NetRoomInfo> rooms;
        int expected;
    };
    engine::NetRoomInfo foreign = Room("foreign", 1, 5);
    // With no properties there is no ping to compare; being first in its list, the room would win
    // if a missing ping counted as zero.
    foreign.customProperties.clear();
    const Case cases[] = {
        {"no rooms", {}, -1},
        {"lowest ping wins", {Room("a", 2, 80), Room("b", 3, 40), Room("c", 1, 60)}, 1},
        {"first wins a tie", {Room("a", 2, 40), Room("b", 3, 40)}, 0},
        {"a room of 8 is full to the lobby", {Room("full", 8, 10), Room("open", 7, 90)}, 1},
        {"every room full", {Room("a", 8, 10), Room("b", 9, 20)}, -1},
        {"a room without the creator's ping is skipped", {foreign, Room("ours", 1, 70)}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(online::ChooseQuickMatchRoom(c.rooms, 8), c.expected) << c.what;
}

TEST(QuickMatch, RoomOptionsListPingAndCreatorInTheLobby) {
    const engine::NetRoomOptions options = online::GetRoomOptions("Nick", 42, 10);
    EXPECT_EQ(options.maxPlayers, 10);
    // An ASSERT, since the next lines index into the list.
    ASSERT_EQ(options.customRoomProperties.size(), 2u);
    EXPECT_EQ(std::get<int32_t>(options.customRoomProperties[0].second), 42);
    EXPECT_EQ(std::get<std::string>(options.customRoomProperties[1].second), "Nick");
    EXPECT_EQ(options.customRoomPropertiesForLobby, (std::vector<std::string>{"p", "c"}));
}

} // namespace
