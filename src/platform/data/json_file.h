#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

/// Deepest nesting of arrays and objects a data file may use. The shipped files stay under 8; the limit
/// keeps the recursive walks over a document (copies, dumps, the loaders) far from the stack's end.
inline constexpr int kMaxJsonDepth = 64;

/// A parsed data file, or the one line that says why it was refused ("<file>: ...").
struct JsonRead {
    nlohmann::json doc;
    std::string error;  ///< "<file>: <reason>"; empty when the text parsed
    std::string reason; ///< the refusal without the file, for loaders that name the file their own way
    bool ok() const { return error.empty(); }
};

/// Parses JSON text. Refuses, never throws on: syntax errors, numbers a double cannot hold (`1e400`) and
/// nesting deeper than kMaxJsonDepth. `file` only names the text in the message.
JsonRead ParseJson(std::string_view text, const std::string& file);

} // namespace engine
