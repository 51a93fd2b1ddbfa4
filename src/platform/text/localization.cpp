/*
 * Holds the game's texts in one process-wide state and looks them up by term key and current
 * language. Load reads a file and hands its text to Parse, which builds a whole new table and
 * installs it after every check has passed. Get, HasTerm, Languages and SetLanguage first call
 * EnsureLoaded, which reads the default file if no terms were loaded before; CurrentLanguage does
 * not trigger a load.
 */
#include "platform/text/localization.h"

#include "platform/core/log.h"
#include "platform/data/data_dir.h"
#include "platform/data/json_file.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace engine {
namespace {

struct Terms {
    std::vector<std::string> languages;
    // term -> one text per entry of `languages`
    std::map<std::string, std::vector<std::string>, std::less<>> texts;
};

struct State {
    bool loaded = false;
    Terms terms;
    std::string language = Localization::kEnglish;
    // Position of `language` in `terms.languages`, and so in each term's list of texts.
    // SelectLanguage sets both together; changing one alone would show texts of another language.
    size_t languageIndex = 0;
    std::set<std::string, std::less<>> reported;
};

State& S() {
    static State state;
    return state;
}

// A failed explicit Load leaves `loaded` false, so the next lookup still tries the default file.
void EnsureLoaded() {
    if (S().loaded) {
        return;
    }
    S().loaded = true; // one attempt only, so a missing file logs once instead of on every lookup
    if (const TermsLoadStatus status = Localization::Load(Localization::DefaultTermsPath()); !status.ok) {
        Log::Line(status.message + "; every text shows its term key");
    }
}

void SelectLanguage(const std::string& name) {
    State& s = S();
    for (size_t i = 0; i < s.terms.languages.size(); ++i) {
        if (s.terms.languages[i] == name) {
            s.language = name;
            s.languageIndex = i;
            return;
        }
    }
    // Falling back to index 0 is right because Parse accepts a file only when English comes first.
    // After a failed load there are no terms to index.
    s.language = Localization::kEnglish;
    s.languageIndex = 0;
}

TermsLoadStatus Fail(const std::string& file, const std::string& what) {
    return {false, "terms file " + file + ": " + what};
}

} // namespace

TermsLoadStatus Localization::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail(path, "cannot be opened");
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

// Works on a local table, so an early return at any check leaves the current terms and language
// untouched.
TermsLoadStatus Localization::Parse(std::string_view json, const std::string& file) {
    const JsonRead read = ParseJson(json, file);
    if (!read.ok()) {
        return {false, "terms file " + read.error};
    }
    const nlohmann::json& doc = read.doc;
    if (!doc.is_object()) {
        return Fail(file, "is not a JSON object");
    }
    Terms terms;
    const auto languages = doc.find("languages");
    if (languages == doc.end() || !languages->is_array() || languages->empty()) {
        return Fail(file, "\"languages\" must be a non-empty array of names");
    }
    for (const auto& name : *languages) {
        if (!name.is_string()) {
            return Fail(file, "\"languages\" holds something that is not a name");
        }
        terms.languages.push_back(name.get<std::string>());
    }
    if (terms.languages.front() != kEnglish) {
        return Fail(file, "the first language must be \"English\"");
    }
    const auto entries = doc.find("terms");
    if (entries == doc.end() || !entries->is_object()) {
        return Fail(file, "\"terms\" must be an object of term keys");
    }
    for (const auto& [key, entry] : entries->items()) {
        if (!entry.is_object()) {
            return Fail(file, "term \"" + key + "\" is not an object of texts by language");
        }
        std::vector<std::string>& texts = terms.texts[key];
        // Texts are stored in the order of `languages`, whatever their order in the entry. One
        // missing text rejects the whole file, which is why Get can index without a range check.
        for (const std::string& language : terms.languages) {
            const auto it = entry.find(language);
            if (it == entry.end() || !it->is_string()) {
                return Fail(file, "term \"" + key + "\" has no \"" + language + "\" text");
            }
            texts.push_back(it->get<std::string>());
        }
    }
    State& s = S();
    // Marks explicitly loaded terms as present, so a later lookup does not replace them with the
    // default file.
    s.loaded = true;
    s.terms = std::move(terms);
    // A key unknown to the new terms is logged again, even if it was already reported for the old
    // ones.
    s.reported.clear();
    // The new file may order its languages differently or lack the current one, so the index is
    // found again by name, with English as the fallback.
    SelectLanguage(s.language);
    return {true, {}};
}

std::string Localization::DefaultTermsPath() {
    return DataPath("terms.json");
}

void Localization::SetLanguage(const std::string& name) {
    // Must come before the selection, which searches the loaded languages; with none loaded, any
    // name would fall back to English.
    EnsureLoaded();
    std::string wanted = name;
    if (name == "Chinese" || name == "ChineseSimplified") {
        wanted = kChineseSimplified;
    }
    SelectLanguage(wanted);
    // SelectLanguage returns nothing, so a fallback shows as a name that differs from the wanted
    // one. Asking for English cannot log here.
    if (S().language != wanted) {
        Log::Line("language \"" + name + "\" has no texts in the terms file; showing English");
    }
}

const std::string& Localization::CurrentLanguage() {
    return S().language;
}

const std::vector<std::string>& Localization::Languages() {
    EnsureLoaded();
    return S().terms.languages;
}

bool Localization::HasTerm(std::string_view term) {
    EnsureLoaded();
    return S().terms.texts.find(term) != S().terms.texts.end();
}

std::string Localization::Get(std::string_view term) {
    EnsureLoaded();
    State& s = S();
    const auto it = s.terms.texts.find(term);
    if (it == s.terms.texts.end()) {
        if (s.reported.insert(std::string(term)).second) {
            Log::Line("unknown localization term \"" + std::string(term) + "\"; showing its key");
        }
        return std::string(term);
    }
    return it->second[s.languageIndex];
}

} // namespace engine
