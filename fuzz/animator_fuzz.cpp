// Animation controller files: any bytes either build a controller whose indices all point inside it, or
// are refused with a message naming the file.
#include "platform/anim/animator_controller.h"
#include "platform/core/log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Silences the log once, then parses each fuzz input as a controller and checks the outcome. A
// refusal has to name the file, and an accepted controller has its layers walked for indices out
// of range. A broken rule traps, which the fuzzer records as a crash.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto controller = engine::AnimatorController::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", &error);
    if (!controller) {
        if (error.find("fuzz.json") == std::string::npos) {
            __builtin_trap();
        }
        return 0;
    }
    const int parameters = int(controller->parameters.size());
    for (const engine::AnimatorLayer& layer : controller->layers) {
        const int states = int(layer.states.size());
        // A layer without states has nothing to point at, so its default is not checked.
        if (states > 0 && (layer.defaultState < 0 || layer.defaultState >= states)) {
            __builtin_trap();
        }
        for (const engine::AnimatorState& state : layer.states) {
            // A negative speedParameter is accepted. Writing the length test as a negated
            // comparison also catches NaN, which length <= 0 would let through.
            if (state.speedParameter >= parameters || !(state.length > 0.0f)) {
                __builtin_trap();
            }
        }
        for (const engine::AnimatorTransition& t : layer.transitions) {
            // A negative from is accepted, but to must name a real state, so a layer without
            // states may hold no transitions.
            if (t.to < 0 || t.to >= states || t.from >= states) {
                __builtin_trap();
            }
            for (const engine::AnimatorCondition& c : t.conditions) {
                if (c.parameter < 0 || c.parameter >= parameters) {
                    __builtin_trap();
                }
            }
        }
    }
    return 0;
}
