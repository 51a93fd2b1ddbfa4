// Map files: any bytes either load as a map within the documented ranges or are refused with a message;
// a loaded map always turns into a triangle soup.
#include "platform/core/log.h"
#include "platform/map/map_data.h"
#include "platform/map/map_geometry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::MapLoadResult loaded =
        engine::ParseMapData(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (loaded.ok()) {
        const engine::MapGeometry geometry = engine::BuildMapGeometry(*loaded.map);
        if (geometry.vertices.empty()) {
            __builtin_trap(); // the ground alone gives triangles
        }
    } else if (loaded.error.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
