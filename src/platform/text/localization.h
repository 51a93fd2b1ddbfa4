#pragma once

#include "platform/text/format.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Outcome of loading a terms file: `ok`, or a message naming the file and what is wrong with it.
struct TermsLoadStatus {
    bool ok = false;
    std::string message;
};

/// The localization kit: every visible text the game sets is a named term with one text per language,
/// all read from one terms file. Main thread only.
class Localization {
public:
    static constexpr const char* kEnglish = "English";
    static constexpr const char* kChineseSimplified = "Chinese (Simplified)";

    /// Replaces the terms with those of `path`. On failure the previous terms stay and the status says
    /// which file and what is wrong; the caller reports it (the game prints it and exits non-zero).
    static TermsLoadStatus Load(const std::string& path);
    /// As Load, from JSON text; `file` is only used in messages.
    static TermsLoadStatus Parse(std::string_view json, const std::string& file);
    /// The shipped terms file, `<data>/terms.json`; used by the first lookup when nothing was loaded.
    static std::string DefaultTermsPath();

    /// Chooses the language by name ("English", "Chinese (Simplified)"). The engine's system-language
    /// names "Chinese" and "ChineseSimplified" mean the latter; any other unknown name logs one line and
    /// selects English.
    static void SetLanguage(const std::string& name);
    /// The current language's name; "English" until set.
    static const std::string& CurrentLanguage();
    /// Languages of the loaded terms file, in file order.
    static const std::vector<std::string>& Languages();

    static bool HasTerm(std::string_view term);
    /// The term's text in the current language. An unknown term gives its own key and logs one line naming
    /// it (once per key).
    static std::string Get(std::string_view term);

    /// The term's text with its placeholders filled ("{0}", "{1:n0}", ... as in FormatText).
    template <class... Args> static std::string Format(std::string_view term, const Args&... args) {
        return FormatText(Get(term), args...);
    }
};

} // namespace engine
