#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace net {

/// Second byte of a batch packet, above every message type: the service's messages to one peer on one channel in one
/// tick, each with its length. Not a message of its own: a batch never holds another batch.
inline constexpr uint8_t kBatchType = 127;
/// A batch packet stays within one message's bound, so it still fits one datagram.
inline constexpr size_t kMaxBatchBytes = 1200;

/// Collects encoded messages into batch packets of at most kMaxBatchBytes, in order. A message that does not fit
/// the open batch closes it and opens the next; one too big for any batch goes out alone.
class BatchWriter {
public:
    /// Adds one encoded message (version and type first, as Encode writes it).
    void Add(std::span<const uint8_t> message);
    /// The packets so far, oldest first; a packet holding a single message is that message, unbatched.
    /// Calls `send(bytes)` for each and starts empty again.
    template <class Send> void Drain(Send&& send) {
        Close();
        for (size_t i = 0; i < m_used; ++i) {
            send(std::span<const uint8_t>(m_packets[i]));
        }
        m_used = 0;
    }
    bool empty() const { return m_used == 0 && m_count == 0; }

private:
    std::vector<uint8_t>& Slot();
    void Close();

    // Packets keep their capacity from tick to tick; only the first m_used are current, and while m_count > 0
    // the one after them is being filled: its one message as it is, or a batch of several.
    std::vector<std::vector<uint8_t>> m_packets;
    size_t m_used = 0;
    size_t m_count = 0;
};

/// The messages one packet carries, in order: a batch's items, or the packet itself when it is not a batch.
/// False, with nothing appended, when a batch's framing is broken (an empty batch, an item with no bytes, or a
/// length past the end); each item is then for Decode to check.
bool SplitBatch(std::span<const uint8_t> packet, std::vector<std::span<const uint8_t>>& messages);

} // namespace net
