#include "platform/net/wire/message_batch.h"

#include "platform/net/wire/protocol.h"

#include <iterator>

namespace net {

// A batch must never read as a message: a message type added after the last one would otherwise take its byte.
static_assert(kBatchType > static_cast<uint8_t>(MsgType::Redirect));

namespace {

constexpr size_t kHeaderBytes = 2;
constexpr size_t kLengthBytes = 2;

} // namespace

std::vector<uint8_t>& BatchWriter::Slot() {
    if (m_used == m_packets.size()) {
        m_packets.emplace_back();
    }
    return m_packets[m_used];
}

void BatchWriter::Add(std::span<const uint8_t> message) {
    if (kHeaderBytes + kLengthBytes + message.size() > kMaxBatchBytes) {
        Close();
        Slot().assign(message.begin(), message.end());
        ++m_used;
        return;
    }
    // The open packet holds its first message unframed until a second one comes: most ticks carry one message to
    // a peer, and that one then goes out as it is, copied once.
    if (m_count > 0) {
        const size_t framed = m_count == 1 ? kHeaderBytes + kLengthBytes + Slot().size() : Slot().size();
        if (framed + kLengthBytes + message.size() > kMaxBatchBytes) {
            Close();
        }
    }
    std::vector<uint8_t>& open = Slot();
    if (m_count == 0) {
        open.assign(message.begin(), message.end());
        m_count = 1;
        return;
    }
    if (m_count == 1) {
        const size_t first = open.size();
        const uint8_t frame[] = {kProtocolVersion, kBatchType, uint8_t(first), uint8_t(first >> 8)};
        open.insert(open.begin(), std::begin(frame), std::end(frame));
    }
    const uint8_t length[] = {uint8_t(message.size()), uint8_t(message.size() >> 8)};
    open.insert(open.end(), std::begin(length), std::end(length));
    open.insert(open.end(), message.begin(), message.end());
    ++m_count;
}

void BatchWriter::Close() {
    if (m_count == 0) {
        return;
    }
    ++m_used;
    m_count = 0;
}

bool SplitBatch(std::span<const uint8_t> packet, std::vector<std::span<const uint8_t>>& messages) {
    if (packet.size() < kHeaderBytes || packet[0] != kProtocolVersion || packet[1] != kBatchType) {
        messages.push_back(packet);
        return true;
    }
    if (packet.size() > kMaxBatchBytes || packet.size() == kHeaderBytes) {
        return false;
    }
    const size_t first = messages.size();
    for (size_t at = kHeaderBytes; at < packet.size();) {
        if (packet.size() - at < kLengthBytes) {
            messages.resize(first);
            return false;
        }
        const size_t n = size_t(packet[at]) | size_t(packet[at + 1]) << 8;
        at += kLengthBytes;
        if (n == 0 || n > packet.size() - at) {
            messages.resize(first);
            return false;
        }
        messages.push_back(packet.subspan(at, n));
        at += n;
    }
    return true;
}

} // namespace net
