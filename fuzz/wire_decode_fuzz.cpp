// The decoder on arbitrary bytes, as the client reads a packet: split into its messages, each refused or accepted
// without a fault. Whatever is accepted must encode back to exactly the bytes it came from (one encoding per
// message), and a batch whose every message is accepted must batch back to the same packet.
#include "platform/net/wire/message_batch.h"
#include "platform/net/wire/protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::span<const uint8_t>> items;
    if (!net::SplitBatch({data, size}, items)) {
        return 0;
    }
    net::BatchWriter batch;
    bool allAccepted = true;
    for (std::span<const uint8_t> item : items) {
        const net::Decoded decoded = net::Decode(item);
        if (!decoded.message) {
            allAccepted = false;
            continue;
        }
        std::vector<uint8_t> again;
        net::Encode(decoded.type, *decoded.message, again);
        if (!std::equal(again.begin(), again.end(), item.begin(), item.end())) {
            std::abort();
        }
        batch.Add(item);
    }
    if (allAccepted && items.size() > 1) {
        size_t packets = 0;
        batch.Drain([&](std::span<const uint8_t> packet) {
            if (++packets > 1 || !std::equal(packet.begin(), packet.end(), data, data + size)) {
                std::abort();
            }
        });
    }
    return 0;
}
