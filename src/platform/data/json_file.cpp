#include "platform/data/json_file.h"

namespace engine {
namespace {

// Nesting depth is counted on the raw text before parsing, so a hostile file never builds a deep tree.
bool WithinDepth(std::string_view text, size_t& offset) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                offset = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

JsonRead ParseJson(std::string_view text, const std::string& file) {
    JsonRead read;
    if (size_t offset = 0; !WithinDepth(text, offset)) {
        read.reason = "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                      std::to_string(offset) + "; at most " + std::to_string(kMaxJsonDepth) + " are accepted";
        read.error = file + ": " + read.reason;
        return read;
    }
    // The last key read names the place of a number that does not fit, which nlohmann gives no position for.
    std::string lastKey;
    const auto noteKey = [&lastKey](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key) {
            lastKey = parsed.get<std::string>();
        }
        return true;
    };
    try {
        read.doc = nlohmann::json::parse(text.begin(), text.end(), noteKey);
    } catch (const nlohmann::json::out_of_range& e) {
        read.error =
            file + ": key '" + lastKey + "' holds a number too large for a double (up to about 1.8e308): " + e.what();
    } catch (const nlohmann::json::exception& e) {
        read.error = file + ": malformed JSON: " + e.what();
    }
    return read;
}

} // namespace engine
