// Physics layer files: any bytes either give a symmetric matrix or are refused with a message naming the file.
#include "platform/physics/layer_matrix.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    engine::LayerMatrix matrix = engine::LayerMatrix::None();
    const bool loaded =
        engine::LayerMatrix::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", matrix, &error);
    if (!loaded) {
        if (error.find("fuzz.json") == std::string::npos) {
            __builtin_trap();
        }
        return 0;
    }
    for (int a = 0; a < engine::Layer::kCount; ++a) {
        for (int b = 0; b < engine::Layer::kCount; ++b) {
            if (matrix.Touches(a, b) != matrix.Touches(b, a)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
