// The service's bulk reads: ENet asks for one datagram a call and must see exactly what the socket received, in
// order, whatever the read-ahead holds back between ticks.
#include "loopback_harness.h"

#include "server/datagram_receiver.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct UdpPair {
    ENetSocket from = ENET_SOCKET_NULL, to = ENET_SOCKET_NULL;
    ENetAddress fromAddress{}, toAddress{};

    UdpPair() {
        EXPECT_TRUE(server::InitEnet());
        for (auto [socket, address] : {std::pair{&from, &fromAddress}, std::pair{&to, &toAddress}}) {
            *socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
            enet_address_set_host_ip(address, "127.0.0.1");
            address->port = 0;
            EXPECT_EQ(enet_socket_bind(*socket, address), 0);
            enet_socket_get_address(*socket, address);
            enet_socket_set_option(*socket, ENET_SOCKOPT_NONBLOCK, 1);
            enet_socket_set_option(*socket, ENET_SOCKOPT_RCVBUF, 1 << 20);
        }
    }
    ~UdpPair() {
        enet_socket_destroy(from);
        enet_socket_destroy(to);
    }
    void Send(std::vector<uint8_t> bytes) {
        ENetBuffer buffer{bytes.data(), bytes.size()};
        ASSERT_EQ(enet_socket_send(from, &toAddress, &buffer, 1), int(bytes.size()));
    }
    /// One read the way ENet makes it: into a buffer of its largest datagram.
    int Read(std::vector<uint8_t>& out, ENetAddress& sender) {
        out.assign(ENET_PROTOCOL_MAXIMUM_MTU, 0);
        ENetBuffer buffer{out.data(), out.size()};
        const int n = enet_socket_receive(to, &sender, &buffer, 1);
        out.resize(n > 0 ? size_t(n) : 0);
        return n;
    }
};

std::vector<uint8_t> Numbered(int i, size_t length = 40) {
    std::vector<uint8_t> bytes(length, uint8_t(i * 7));
    std::memcpy(bytes.data(), &i, sizeof i);
    return bytes;
}

int NumberOf(const std::vector<uint8_t>& bytes) {
    int i = -1;
    if (bytes.size() >= sizeof i) {
        std::memcpy(&i, bytes.data(), sizeof i);
    }
    return i;
}

TEST(DatagramReceiver, HandsEnetEveryDatagramInOrderAcrossTicksAndDropsOnlyTheOversized) {
    UdpPair udp;
    server::DatagramReceiver receiver(udp.to);
    // More than one bulk read's worth, with a datagram no ENet buffer holds in the middle.
    constexpr int kDatagrams = 150;
    for (int i = 0; i < kDatagrams; ++i) {
        udp.Send(i == 70 ? std::vector<uint8_t>(ENET_PROTOCOL_MAXIMUM_MTU + 100, 1) : Numbered(i, 20 + size_t(i)));
    }
    std::vector<int> seen;
    std::vector<uint8_t> bytes;
    ENetAddress sender{};
    {
        // A tick that reads only a few: the rest of the bulk read waits for the next one.
        const server::DatagramReceiver::Scope reading(&receiver);
        for (int i = 0; i < 5; ++i) {
            ASSERT_GT(udp.Read(bytes, sender), 0);
            seen.push_back(NumberOf(bytes));
        }
    }
    ASSERT_TRUE(receiver.pending());
    {
        const server::DatagramReceiver::Scope reading(&receiver);
        for (int n; (n = udp.Read(bytes, sender)) > 0;) {
            const int i = NumberOf(bytes);
            ASSERT_EQ(bytes, Numbered(i, 20 + size_t(i))) << "datagram " << i;
            EXPECT_EQ(sender.host, udp.fromAddress.host);
            EXPECT_EQ(sender.port, udp.fromAddress.port);
            seen.push_back(i);
        }
        EXPECT_FALSE(receiver.pending());
        EXPECT_EQ(udp.Read(bytes, sender), 0) << "an empty socket reads as nothing, not an error";
    }
    std::vector<int> expected;
    for (int i = 0; i < kDatagrams; ++i) {
        if (i != 70) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(receiver.oversized(), 1u);
    EXPECT_EQ(receiver.datagrams(), uint64_t(kDatagrams));
    EXPECT_GT(receiver.batches(), 1u);
    EXPECT_LT(receiver.batches(), uint64_t(kDatagrams / 10)) << "read one by one, not in bulk";
}

TEST(DatagramReceiver, LeavesOtherSocketsAndThreadsToEnet) {
    UdpPair udp;
    server::DatagramReceiver receiver(udp.from); // reads a different socket
    udp.Send(Numbered(1));
    udp.Send(Numbered(2));
    std::vector<uint8_t> bytes;
    ENetAddress sender{};
    {
        const server::DatagramReceiver::Scope reading(&receiver);
        ASSERT_EQ(udp.Read(bytes, sender), 40);
        EXPECT_EQ(NumberOf(bytes), 1);
    }
    // No scope open: ENet's own read, one datagram, nothing held back.
    ASSERT_EQ(udp.Read(bytes, sender), 40);
    EXPECT_EQ(NumberOf(bytes), 2);
    EXPECT_EQ(receiver.datagrams(), 0u);
}

TEST(DatagramReceiver, TheServiceReadsThroughIt) {
    // ENet's own calls must reach the read-ahead, or the service silently reads one datagram a call again.
    Loopback net;
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    net.Enter(a, "r", true);
    net.Enter(b, "r", false);
    const server::DatagramReceiver* receiver = net.server.receiver();
    ASSERT_NE(receiver, nullptr);
    EXPECT_GT(receiver->datagrams(), 4u);
    EXPECT_LE(receiver->batches(), receiver->datagrams());
}

} // namespace
