// The wire format: every message survives a round trip, and every way of breaking one is refused whole, by the
// decoder and by the service, without touching anyone else.
#include "recording_output.h"

#include "platform/net/wire/wire_limits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Builds a list of sample messages and puts it through the codec in three ways: encoded and
// decoded back to an equal value, spoiled and handed to the decoder, and spoiled and fed to a
// running service. The remaining tests pin exact bytes, feed out-of-bounds fields and keep sending
// garbage until the sender is dropped. The spoiling helper relies on the layout the byte test
// pins: version in byte 0, type in byte 1, then the body.
std::vector<net::Message> EveryMessage() {
    // The arguments mix value kinds so that one call exercises several tags. The rotation has unit
    // length (0.70710678 squared, twice, is 1), since a quaternion of another length is expected
    // to be refused.
    net::Call call{2001,
                   "EnergyOnline",
                   net::Target::Actor,
                   4,
                   123456789012ull,
                   {int32_t(-3), 2.5f, true, std::string("Ann"), net::Position{1, -2, 3},
                    net::Rotation{0, 0.70710678f, 0, 0.70710678f}, std::vector<int32_t>{1, -1, 1 << 30}},
                   0};
    net::Instantiate inst{2002, "Owner_Online", {4, 5, 6}, {0, 0, 0, 1}, 3, {std::string("x"), int32_t(1)}, 99, 0};
    net::JoinTicket ticket{"node-2", "my room", "Zoë", 1767225600000ull, {}};
    // A non-zero mac makes a codec that dropped it fail the equality check; left at zero, the loss
    // could go unnoticed.
    ticket.mac.fill(0xa5);
    // Order matters: the round-trip test takes the call by its position, index 5, so a message
    // inserted before it breaks that std::get.
    return {net::Hello{"0.1", "cn", "Zoë"},
            net::CreateRoom{"my room", 10, {{"p", int32_t(40), true}, {"c", std::string("Zoë"), true}}},
            net::JoinRoom{"my room"},
            net::LeaveRoom{},
            net::SetRoomOpen{false},
            call,
            inst,
            net::Destroy{2002},
            net::Pose{2001, 65535, 77, {1, 2, 3}, {0, 1, 0, 0}},
            net::Ping{42},
            net::Welcome{5},
            net::Refused{"why"},
            net::LobbyRoom{"r", 3, 10, {{"p", int32_t(1), true}}},
            net::LobbyRoomGone{"r"},
            net::LobbyJoined{},
            net::RoomFailed{net::RoomOp::Create, "taken"},
            net::Joined{"r", 2, 1, 10, false, {{1, "a"}, {2, "b"}}, {{"c", std::string("a"), true}}},
            net::Left{},
            net::PeerEntered{{3, "c"}},
            net::PeerLeft{3},
            net::MasterChanged{2},
            net::Pong{1, 2},
            net::TicketJoin{ticket},
            net::Redirect{net::RoomOp::Join, "node-2.local", 27451, ticket}};
}

TEST(WireFormat, EveryMessageRoundTripsInBothForms) {
    for (const net::Message& m : EveryMessage()) {
        SCOPED_TRACE(m.index());
        net::Decoded d = net::Decode(net::Encode(m));
        // Stops the test here on a refusal, because the next line dereferences the message.
        ASSERT_TRUE(d.message) << d.error;
        EXPECT_EQ(*d.message, m);
    }
    net::Call relayed = std::get<net::Call>(EveryMessage()[5]);
    // A sender other than the sample's value shows that the relay form really carries the field.
    relayed.sender = 9;
    net::Decoded d = net::Decode(net::EncodeRelay(relayed));
    ASSERT_TRUE(d.message);
    // Both forms decode to a net::Call, so only the reported type tells a relay from a plain call.
    EXPECT_EQ(d.type, net::MsgType::CallRelay);
    EXPECT_EQ(std::get<net::Call>(*d.message).sender, 9);
}

TEST(WireFormat, IsLittleEndianWithExplicitLengths) {
    const std::vector<uint8_t> bytes = net::Encode(net::JoinRoom{"ab"});
    // After version and type comes the string length as two bytes, low byte first (2, 0), then the
    // characters with no terminator.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{net::kProtocolVersion, uint8_t(net::MsgType::JoinRoom), 2, 0, 'a', 'b'}));
    // Four different bytes make the order visible: 0x01020304 must leave as 4, 3, 2, 1.
    const std::vector<uint8_t> destroy = net::Encode(net::Destroy{0x01020304});
    EXPECT_EQ(destroy, (std::vector<uint8_t>{net::kProtocolVersion, uint8_t(net::MsgType::Destroy), 4, 3, 2, 1}));
}

// Each way of spoiling an encoded message; every one must be refused.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Spoiled(const std::vector<uint8_t>& good) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    // Runs from the empty buffer to one byte short of the whole, so the intact message is never
    // listed as bad. The 6 bytes of JoinRoom "ab" give 6 truncations and, with the three changes
    // below, 9 entries.
    for (size_t n = 0; n < good.size(); ++n) {
        bad.emplace_back("truncated to " + std::to_string(n), std::vector<uint8_t>(good.begin(), good.begin() + n));
    }
    auto trailing = good;
    trailing.push_back(0);
    bad.emplace_back("a trailing byte", trailing);
    auto version = good;
    version[0] = net::kProtocolVersion + 1;
    bad.emplace_back("another version", version);
    auto type = good;
    // 63 must stay unassigned in net::MsgType; if a message type ever takes it, this entry no
    // longer stands for an unknown one.
    type[1] = 63;
    bad.emplace_back("an unknown type", type);
    return bad;
}

TEST(WireFormat, TruncatedTrailingAndUnknownAreRefused) {
    for (const net::Message& m : EveryMessage()) {
        for (const auto& [what, bytes] : Spoiled(net::Encode(m))) {
            SCOPED_TRACE(std::to_string(m.index()) + ": " + what);
            net::Decoded d = net::Decode(bytes);
            EXPECT_FALSE(d.message);
            // A refusal must also give a reason, not just an empty message.
            EXPECT_NE(d.error, nullptr);
        }
    }
}

TEST(WireFormat, FieldsOutOfBoundsOrOfTheWrongTypeAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Wraps the arguments in an otherwise ordinary call, so the argument under test is what gets
    // it refused.
    auto call = [](std::vector<net::Value> args) { return Rpc(2001, "X", net::Target::Others, args); };
    // Sizes and counts go one past their limit, the nearest value that must fail. The last case
    // differs: kMaxValues strings of kMaxStringBytes each stay within both limits, and their sum
    // is too large.
    const std::pair<const char*, net::Message> cases[] = {
        {"nickname past its bound", net::Hello{"0.1", "cn", std::string(net::kMaxNameBytes + 1, 'n')}},
        {"room name past its bound", net::JoinRoom{std::string(net::kMaxNameBytes + 1, 'r')}},
        {"call name past its bound", Rpc(2001, std::string(net::kMaxCallNameBytes + 1, 'c'), net::Target::Others)},
        {"string value past its bound", call({std::string(net::kMaxStringBytes + 1, 's')})},
        {"array past its bound", call({std::vector<int32_t>(net::kMaxArrayLength + 1, 1)})},
        {"too many arguments", call(std::vector<net::Value>(net::kMaxValues + 1, int32_t(1)))},
        {"NaN float", call({nan})},
        {"infinite position", call({net::Position{inf, 0, 0}})},
        {"rotation that is not a unit quaternion", call({net::Rotation{0, 0, 0, 2}})},
        {"NaN in a pose", net::Pose{2001, 0, 0, {0, nan, 0}, {}}},
        {"too many room properties",
         net::CreateRoom{"r", 10,
                         std::vector<net::RoomProperty>(net::kMaxRoomProperties + 1, {"k", int32_t(1), true})}},
        {"instantiation data past its bound",
         net::Instantiate{2002,
                          "Owner_Online",
                          {},
                          {},
                          0,
                          std::vector<net::Value>(net::kMaxValues, std::string(net::kMaxStringBytes, 'd')),
                          0,
                          0}},
    };
    for (const auto& [what, m] : cases) {
        SCOPED_TRACE(what);
        // Encode has to accept these values without checking them, as the refusal is expected from
        // Decode.
        EXPECT_FALSE(net::Decode(net::Encode(m)).message);
    }
    // Wrong value tags and booleans that are neither 0 nor 1.
    std::vector<uint8_t> tag = net::Encode(call({int32_t(1)}));
    std::vector<uint8_t> badTag = tag;
    // The single int32 argument ends the message as one tag byte and four value bytes, so the tag
    // sits five from the end: in a 20-byte message, index 15.
    badTag[tag.size() - 5] = 99;
    EXPECT_FALSE(net::Decode(badTag).message);
    std::vector<uint8_t> badBool = net::Encode(net::SetRoomOpen{true});
    // The flag is the last byte of SetRoomOpen.
    badBool.back() = 2;
    EXPECT_FALSE(net::Decode(badBool).message);
    EXPECT_FALSE(net::Decode(std::vector<uint8_t>(net::kMaxMessageBytes + 1, 0)).message);
}

// The same table against a running room: each spoiled message is dropped and counted alone.
TEST(WireFormat, TheServiceDropsEachSpoiledMessageAloneAndCountsIt) {
    server::ServiceLimits limits;
    // Lifts the strike limit far above the number of messages sent; otherwise peer 2 would be
    // disconnected midway, as in the garbage test below, and the count would fall short.
    limits.strikeLimit = 1e9;
    ServiceFixture f(limits);
    f.Room(3);
    // Gives peer 2 the object 2001 that its closing call addresses.
    f.Feed(2, ServiceFixture::Fighter(2001));
    // Forgets the traffic of the set-up, so whatever reaches peers 1 and 3 from here on comes from
    // a spoiled message.
    f.out.inbox.clear();
    size_t spoiled = 0;
    for (const net::Message& m : EveryMessage()) {
        if (std::holds_alternative<net::Hello>(m)) {
            continue; // a greeting of another version ends the connection; tried in the end-to-end tests
        }
        for (const auto& [what, bytes] : Spoiled(net::Encode(m))) {
            f.FeedBytes(2, bytes);
            ++spoiled;
        }
    }
    // Equality catches both a spoiled message that slipped through and one counted twice; the
    // empty buffer counts as well.
    EXPECT_EQ(f.service.stats().byReason[size_t(server::Refusal::Malformed)], spoiled);
    EXPECT_TRUE(f.out.inbox[1].empty());
    EXPECT_TRUE(f.out.inbox[3].empty());
    // Peer 2 is still in its room and its next good call goes through.
    f.Feed(2, Rpc(2001, "RollOnline", net::Target::Others));
    // Peer 3's inbox was empty just before, so this one call is the good one.
    EXPECT_EQ(f.out.Of<net::Call>(3).size(), 1u);
}

TEST(WireFormat, SteadyGarbageDisconnectsTheSender) {
    ServiceFixture f;
    f.Room(2);
    // The loop ends once the service no longer knows peer 2; 100 is a ceiling that keeps the test
    // finite if it is never dropped.
    for (int i = 0; i < 100 && f.service.peer(2); ++i) {
        // A call cut off after one byte of its body, which the decoder refuses.
        f.FeedBytes(2, {net::kProtocolVersion, uint8_t(net::MsgType::Call), 1});
    }
    EXPECT_EQ(f.out.dropped[2], server::DisconnectReason::Abuse);
    // Peer 1 stays in the room when the offender goes, and the next check confirms it was not
    // disconnected.
    EXPECT_EQ(f.service.room("arena")->members.size(), 1u);
    EXPECT_EQ(f.out.dropped.count(1), 0u);
}

} // namespace
