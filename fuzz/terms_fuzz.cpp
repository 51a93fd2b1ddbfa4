// Terms files: any bytes either replace the terms or are refused with a message naming the file.
#include "platform/core/log.h"
#include "platform/text/localization.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::TermsLoadStatus status =
        engine::Localization::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!status.ok && status.message.find("fuzz.json") == std::string::npos) {
        __builtin_trap();
    }
    if (status.ok) {
        // Every lookup of a loaded file answers, in every language it lists.
        for (const std::string& language : engine::Localization::Languages()) {
            engine::Localization::SetLanguage(language);
            (void)engine::Localization::Get("You");
        }
    }
    return 0;
}
