#pragma once

#include "platform/core/math.h"
#include "platform/input/input_codes.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScriptVerb { Wait, Tap, Key, Type, Drag, ExpectVisible, ExpectHidden, ExpectScene, Screenshot, Cheat };

/// One line of a UI script (the format is in docs/ui_script.md).
struct ScriptStep {
    ScriptVerb verb = ScriptVerb::Wait;
    std::string where; ///< "file:line", for messages
    std::string line;  ///< the line as written, trimmed
    std::string name;  ///< control, scene, text to type, file or cheat command, by verb
    float seconds = 0.0f;
    Key key = Key::Count;
    Vec2 delta{0.0f}; ///< drag offset in canvas units
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::string error; ///< "file:line: what is wrong" for the first bad line; empty when all parsed
    bool ok() const { return error.empty(); }
};

/// Parses a whole script; `fileName` only labels the messages. Blank lines and lines starting with '#' are
/// skipped.
ParsedScript ParseUiScript(std::string_view source, std::string_view fileName);

} // namespace engine
