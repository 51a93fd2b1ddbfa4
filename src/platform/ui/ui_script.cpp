/*
 * Turns a script's text into steps, one for each line that is neither blank nor a comment.
 * ParseUiScript cuts the source into lines; ParseLine takes the verb off the front, then checks
 * and stores what that verb needs. The words are views into the source, copied when they go into a
 * step or a message, so the result does not depend on the source staying alive. The first bad line
 * ends the parse.
 */
#include "platform/ui/ui_script.h"

#include "platform/input/key_names.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    // The carriage return is stripped as well, so files with Windows line endings parse the same.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits off the first word; the rest keeps its inner spaces (names and texts may contain them).
std::string_view TakeWord(std::string_view& rest) {
    rest = Trim(rest);
    const auto end = rest.find_first_of(" \t");
    // Without a blank `end` is npos, and substr then takes all that is left.
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
    return word;
}

// TakeWord's counterpart from the back, for arguments that follow a name with spaces in it. A lone
// word is returned and leaves `rest` empty.
std::string_view TakeLastWord(std::string_view& rest) {
    rest = Trim(rest);
    const auto start = rest.find_last_of(" \t");
    if (start == std::string_view::npos) {
        const std::string_view word = rest;
        rest = {};
        return word;
    }
    const std::string_view word = rest.substr(start + 1);
    rest = Trim(rest.substr(0, start));
    return word;
}

std::optional<float> Number(std::string_view word) {
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The number has to fill the whole word: "1.5s" fails because `end` stops at the s, and "inf"
    // or "nan" because they are not finite. from_chars itself refuses a leading plus.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A script names the file it writes; keeping it to a picture's name keeps a typo from overwriting
// something else.
bool EndsWithPng(std::string_view file) {
    // A bare ".png" is 4 characters long and is refused, having no name before the ending.
    if (file.size() <= 4) {
        return false;
    }
    std::string tail(file.substr(file.size() - 4));
    for (char& c : tail) {
        // The cast is needed because tolower is undefined for negative values, which bytes beyond
        // ASCII become where char is signed.
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return tail == ".png";
}

// Parses one non-blank line into `step`; returns the complaint, or empty.
std::string ParseLine(std::string_view text, ScriptStep& step) {
    // `step` gets its verb and arguments only after a line's checks have passed. TakeWord leaves
    // `rest` trimmed, so an empty `rest` below means the argument is missing.
    std::string_view rest = text;
    const std::string_view verb = TakeWord(rest);
    const auto need = [&](const char* what) { return std::string(verb) + " needs " + what; };
    if (verb == "wait") {
        if (rest.empty()) {
            return need("SECONDS");
        }
        const auto seconds = Number(rest);
        if (!seconds || *seconds < 0.0f) {
            return "'" + std::string(rest) + "' is not a number of seconds";
        }
        step.verb = ScriptVerb::Wait;
        step.seconds = *seconds;
        return {};
    }
    if (verb == "cheat") {
        if (rest.empty()) {
            return need("COMMAND");
        }
        step.verb = ScriptVerb::Cheat;
        step.name = rest;
        return {};
    }
    if (verb == "tap" || verb == "type" || verb == "screenshot") {
        if (rest.empty()) {
            return need(verb == "tap" ? "NAME" : verb == "type" ? "TEXT" : "FILE");
        }
        if (verb == "screenshot" && !EndsWithPng(rest)) {
            return "screenshot needs a FILE ending in .png, not '" + std::string(rest) + "'";
        }
        step.verb = verb == "tap" ? ScriptVerb::Tap : verb == "type" ? ScriptVerb::Type : ScriptVerb::Screenshot;
        step.name = rest;
        return {};
    }
    if (verb == "key") {
        if (rest.empty()) {
            return need("KEYNAME");
        }
        const auto key = KeyFromName(rest);
        if (!key) {
            return "unknown key '" + std::string(rest) + "'";
        }
        step.verb = ScriptVerb::Key;
        step.key = *key;
        return {};
    }
    if (verb == "drag") {
        // Taken from the back, dy before dx: "drag Big Map 10 -20" gives -20, then 10, and leaves
        // "Big Map" as the name. With a word too few, "drag Map 10", the name is what runs out, so
        // the test for an empty `rest` catches it.
        const std::string_view dyWord = TakeLastWord(rest);
        const std::string_view dxWord = TakeLastWord(rest);
        if (rest.empty()) {
            return need("NAME DX DY");
        }
        const auto dx = Number(dxWord);
        const auto dy = Number(dyWord);
        if (!dx || !dy) {
            // When both are wrong, dx is the one reported.
            return "'" + std::string(dx ? dyWord : dxWord) + "' is not a number";
        }
        step.verb = ScriptVerb::Drag;
        step.name = rest;
        step.delta = Vec2(*dx, *dy);
        return {};
    }
    if (verb == "expect") {
        const std::string_view what = TakeWord(rest);
        // A bare "expect" ends here too, with an empty word in the quotes.
        if (what != "visible" && what != "hidden" && what != "scene") {
            return "expect needs visible, hidden or scene, not '" + std::string(what) + "'";
        }
        if (rest.empty()) {
            return "expect " + std::string(what) + " needs " + (what == "scene" ? "SCENENAME" : "NAME");
        }
        step.verb = what == "visible"  ? ScriptVerb::ExpectVisible
                    : what == "hidden" ? ScriptVerb::ExpectHidden
                                       : ScriptVerb::ExpectScene;
        step.name = rest;
        return {};
    }
    return "unknown step '" + std::string(verb) + "'";
}

} // namespace

ParsedScript ParseUiScript(std::string_view source, std::string_view fileName) {
    ParsedScript script;
    int number = 0;
    while (!source.empty()) {
        // Counted before blank lines and comments are skipped, so messages carry the file's own
        // line numbers, starting at 1.
        ++number;
        const auto eol = source.find('\n');
        const std::string_view raw = source.substr(0, eol);
        // A last line without a newline empties the source, which ends the loop.
        source = eol == std::string_view::npos ? std::string_view{} : source.substr(eol + 1);
        const std::string_view text = Trim(raw);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        ScriptStep step;
        step.where = std::string(fileName) + ":" + std::to_string(number);
        step.line = text;
        if (std::string complaint = ParseLine(text, step); !complaint.empty()) {
            script.error = step.where + ": " + complaint;
            // The steps parsed so far are dropped, so a bad script never leaves a first part to
            // run.
            script.steps.clear();
            return script;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

} // namespace engine
