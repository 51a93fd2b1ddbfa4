// Batches: what the service sends one peer in a tick, framed with explicit lengths, and read back in order.
#include "platform/net/wire/message_batch.h"
#include "platform/net/wire/protocol.h"
#include "platform/net/wire/wire_limits.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> Drain(net::BatchWriter& batch) {
    std::vector<Bytes> packets;
    batch.Drain([&](std::span<const uint8_t> p) { packets.emplace_back(p.begin(), p.end()); });
    return packets;
}

TEST(MessageBatch, MessagesComeBackInOrderInPacketsThatFitADatagram) {
    // Poses, a call and a message too big to share a batch: order survives every packet boundary.
    std::vector<Bytes> sent;
    for (int i = 0; i < 60; ++i) {
        sent.push_back(net::EncodeRelay(net::Pose{2001, uint16_t(i), 7, {1, 2, 3}, {0, 0, 0, 1}}));
        if (i == 30) {
            net::Call call{2001, "AttackAnim", net::Target::Others, 0, 9, {std::string(60, 'x')}, 2};
            sent.push_back(net::EncodeRelay(call));
            net::Encode(net::MsgType::Refused, net::Refused{std::string(128, 'r')}, sent.emplace_back());
        }
    }
    // The writer frames bytes without reading them: only the size of this one matters.
    const Bytes big(net::kMaxMessageBytes - 2, 7);
    sent.insert(sent.begin() + 10, big);

    net::BatchWriter batch;
    for (const Bytes& m : sent) {
        batch.Add(m);
    }
    const std::vector<Bytes> packets = Drain(batch);
    EXPECT_TRUE(batch.empty());
    EXPECT_GE(packets.size(), 3u);
    std::vector<Bytes> received;
    for (const Bytes& p : packets) {
        EXPECT_LE(p.size(), net::kMaxBatchBytes);
        std::vector<std::span<const uint8_t>> items;
        ASSERT_TRUE(net::SplitBatch(p, items));
        for (auto item : items) {
            received.emplace_back(item.begin(), item.end());
        }
    }
    EXPECT_EQ(received, sent);
    EXPECT_EQ(packets[1], big) << "a message that fills a packet goes out alone, unframed";
}

TEST(MessageBatch, ALoneMessageIsSentAsItIsAndTheWriterStartsEmptyAfterADrain) {
    net::BatchWriter batch;
    Bytes one;
    net::Encode(net::MsgType::Pong, net::Pong{1, 2}, one);
    batch.Add(one);
    EXPECT_EQ(Drain(batch), std::vector<Bytes>{one});
    EXPECT_TRUE(Drain(batch).empty());
    batch.Add(one);
    batch.Add(one);
    const std::vector<Bytes> two = Drain(batch);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0][1], net::kBatchType);
    EXPECT_EQ(two[0].size(), 2 + 2 * (2 + one.size()));
}

TEST(MessageBatch, BrokenFramingIsRefusedWhole) {
    const uint8_t v = net::kProtocolVersion, b = net::kBatchType;
    const std::pair<const char*, Bytes> cases[] = {
        {"no items", {v, b}},
        {"an item of no bytes", {v, b, 2, 0, v, 79, 0, 0}},
        {"a length past the end", {v, b, 9, 0, v, 79}},
        {"half a length at the end", {v, b, 2, 0, v, 79, 1}},
        {"longer than a batch may be",
         [&] {
             Bytes long_{v, b};
             while (long_.size() <= net::kMaxBatchBytes) {
                 long_.insert(long_.end(), {1, 0, 0});
             }
             return long_;
         }()},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::vector<std::span<const uint8_t>> items;
        EXPECT_FALSE(net::SplitBatch(bytes, items));
        EXPECT_TRUE(items.empty());
    }
    // Anything that is not a batch is one message, for the decoder to judge.
    std::vector<std::span<const uint8_t>> items;
    const Bytes other{uint8_t(v + 1), b, 1, 0};
    EXPECT_TRUE(net::SplitBatch(other, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].size(), other.size());
}

} // namespace
