// The decoder on arbitrary bytes: it must refuse or accept without a fault, and whatever it accepts must encode
// back to exactly the bytes it came from (one encoding per message).
#include "platform/net/wire/protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const net::Decoded decoded = net::Decode({data, size});
    if (!decoded.message) {
        return 0;
    }
    std::vector<uint8_t> again;
    net::Encode(decoded.type, *decoded.message, again);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) {
        std::abort();
    }
    return 0;
}
