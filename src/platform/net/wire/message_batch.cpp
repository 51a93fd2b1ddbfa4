#include "platform/net/wire/message_batch.h"

#include "platform/net/wire/protocol.h"

#include <cstring>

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
    if (m_count > 0 && Slot().size() + kLengthBytes + message.size() > kMaxBatchBytes) {
        Close();
    }
    std::vector<uint8_t>& open = Slot();
    if (m_count == 0) {
        open.assign({kProtocolVersion, kBatchType});
    }
    const size_t at = open.size();
    open.resize(at + kLengthBytes + message.size());
    open[at] = uint8_t(message.size());
    open[at + 1] = uint8_t(message.size() >> 8);
    std::memcpy(open.data() + at + kLengthBytes, message.data(), message.size());
    ++m_count;
}

void BatchWriter::Close() {
    if (m_count == 0) {
        return;
    }
    if (m_count == 1) {
        // A lone message needs no frame.
        std::vector<uint8_t>& open = Slot();
        open.erase(open.begin(), open.begin() + kHeaderBytes + kLengthBytes);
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
