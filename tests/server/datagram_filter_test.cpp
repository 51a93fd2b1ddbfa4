/*
 * Builds ENet datagrams byte by byte and checks which of them the filter accepts for a host with a
 * given number of peers. The builder starts with a header, and its chained calls append commands,
 * so a case can lie about a length or stop in mid-command, which ENet's own sender would not do.
 * No socket or ENet host is opened: the filter judges the bytes and the peer count alone.
 */
#include "server/datagram_filter.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// A datagram as ENet writes it: header (peer id and flags, sent time), then commands.
struct Datagram {
    std::vector<uint8_t> bytes;

    explicit Datagram(uint16_t peerAndFlags) {
        // The sent-time flag tells ENet that two bytes of time follow, making the header four
        // bytes. Without the flag, those two bytes would be read as the start of a command.
        Put16(uint16_t(peerAndFlags | ENET_PROTOCOL_HEADER_FLAG_SENT_TIME));
        Put16(0);
    }
    void Put16(uint16_t v) {
        // Network order puts the high byte first, so 0x0102 is stored as 01 02 on any host.
        const uint16_t n = ENET_HOST_TO_NET_16(v);
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 2);
    }
    // `claimed` goes into the length field and `actual` is the number of payload bytes appended;
    // they differ only to build a lying datagram. The command takes 6 bytes before its payload:
    // command, channel, two of sequence number and two of length.
    Datagram& Reliable(uint8_t channel, uint16_t claimed, size_t actual) {
        bytes.push_back(uint8_t(ENET_PROTOCOL_COMMAND_SEND_RELIABLE) | uint8_t(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
        bytes.push_back(channel);
        Put16(1);
        Put16(claimed);
        bytes.insert(bytes.end(), actual, 0xAB);
        return *this;
    }
    Datagram& Ping() {
        bytes.push_back(uint8_t(ENET_PROTOCOL_COMMAND_PING) | uint8_t(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
        bytes.push_back(0xFF);
        Put16(2);
        return *this;
    }
    // Writes just the four-byte command header, with no acknowledge flag; a command with a body
    // needs its remaining bytes added by the caller.
    Datagram& Command(uint8_t number) {
        bytes.push_back(number);
        bytes.push_back(0xFF);
        Put16(3);
        return *this;
    }
};

TEST(DatagramFilter, KeepsWellFormedTrafficAndDropsTheRest) {
    constexpr size_t kPeers = 8;
    Datagram connect(ENET_PROTOCOL_MAXIMUM_PEER_ID);
    connect.Command(ENET_PROTOCOL_COMMAND_CONNECT);
    // The first 4 bytes are the datagram header. ENetProtocolConnect already counts the command
    // header written above, so the zeros fill only the rest of its body.
    connect.bytes.resize(4 + sizeof(ENetProtocolConnect), 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    // With 8 peers the valid ids are 0 to 7, so `Datagram(kPeers)` is the first one out of range.
    // The first case is 4 + 6 + 10 + 4 = 24 bytes. The 1300-byte message states its length
    // truthfully, so it is the size bound that refuses it, unlike the one claiming 50 bytes and
    // carrying 10.
    const Case cases[] = {
        {"a message and a ping", Datagram(3).Reliable(0, 10, 10).Ping().bytes, true},
        {"a connect", connect.bytes, true},
        {"one byte", {0x01}, false},
        {"a header alone", Datagram(3).bytes, false},
        {"a peer id the host does not have", Datagram(kPeers).Ping().bytes, false},
        {"compressed", Datagram(3 | ENET_PROTOCOL_HEADER_FLAG_COMPRESSED).Ping().bytes, false},
        {"an unknown command", Datagram(3).Command(13).bytes, false},
        {"command zero", Datagram(3).Command(0).bytes, false},
        {"a connect to a real peer", Datagram(3).Command(ENET_PROTOCOL_COMMAND_CONNECT).bytes, false},
        {"data longer than the datagram", Datagram(3).Reliable(0, 50, 10).bytes, false},
        {"a message past the size bound", Datagram(3).Reliable(0, 1300, 1300).bytes, false},
        {"a channel the protocol does not have", Datagram(3).Reliable(7, 4, 4).bytes, false},
        {"a truncated command after a good one",
         [] {
             // A complete ping followed by one byte of the four a second ping needs: a good first
             // command must not get the rest accepted.
             auto d = Datagram(3).Ping().bytes;
             d.push_back(ENET_PROTOCOL_COMMAND_PING);
             return d;
         }(),
         false},
        {"longer than any MTU", std::vector<uint8_t>(ENET_PROTOCOL_MAXIMUM_MTU + 1, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(server::AcceptDatagram(c.bytes, kPeers), c.accepted);
    }
}

} // namespace
