/*
 * Turns the JSON policy table into lookup structures and answers which rule applies to a call or
 * template name. Load reads the file and hands its text to Parse, which builds a fresh table
 * through ReadCall and ReadInstantiation and swaps it in only when the whole document is valid.
 * The small readers above them report a bad key or value by throwing Fault, which Parse turns into
 * the error text, so it does not leave this code. Lookups go through name indexes into the rule
 * lists.
 */
#include "platform/net/wire/message_policy.h"

#include "platform/data/data_dir.h"
#include "platform/net/wire/wire_limits.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace net {
namespace {

using nlohmann::json;

// Thrown by the readers below and caught in Parse. It is not a std::exception, so a caller using a
// reader outside Parse has to catch this type by name.
struct Fault {
    std::string what;
};

// Returns a reference into the parsed document, valid only while that document lives. A non-object
// counts as missing the key, so callers need not test the type first.
const json& Field(const json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) {
        throw Fault{where + ": missing key \"" + key + "\""};
    }
    return object.at(key);
}

// The limit counts bytes, not characters, and an empty string is refused like a missing value, so
// names used as index keys are never empty.
std::string Text(const json& object, const char* key, const std::string& where, size_t maxBytes) {
    const json& v = Field(object, key, where);
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > maxBytes) {
        throw Fault{where + ": \"" + key + "\" must be a string of 1 to " + std::to_string(maxBytes) + " bytes"};
    }
    return v.get<std::string>();
}

// Compares against ToString, so the accepted words are the ones it returns. A new SenderRule has
// to be added to this list and to the error text as well as to ToString.
SenderRule Sender(const json& object, const std::string& where) {
    const std::string s = Text(object, "sender", where, kMaxNameBytes);
    for (SenderRule r : {SenderRule::Any, SenderRule::Owner, SenderRule::Master}) {
        if (s == ToString(r)) {
            return r;
        }
    }
    throw Fault{where + ": \"sender\" is \"" + s + "\"; accepted: any, owner, master"};
}

// An empty list is valid and describes a call or template that carries no values; the key itself
// must still be there.
std::vector<ValueType> Types(const json& object, const char* key, const std::string& where) {
    const json& list = Field(object, key, where);
    if (!list.is_array() || list.size() > kMaxValues) {
        throw Fault{where + ": \"" + key + "\" must be a list of at most " + std::to_string(kMaxValues) + " types"};
    }
    std::vector<ValueType> types;
    for (const json& t : list) {
        ValueType type;
        if (!t.is_string() || !ParseValueType(t.get<std::string>(), type)) {
            throw Fault{where + ": \"" + key + "\" has " + t.dump() +
                        "; accepted: bool, int, float, string, position, rotation, int[]"};
        }
        types.push_back(type);
    }
    return types;
}

// Checks run in a fixed order and the first fault ends the load, so an entry with two mistakes
// reports one at a time.
CallRule ReadCall(const json& c, size_t i) {
    std::string where = "calls[" + std::to_string(i) + "]";
    CallRule rule;
    // The name is read first so that later faults can quote it: calls[2] becomes calls[2] "Name"
    // in the messages that follow.
    rule.name = Text(c, "name", where, kMaxCallNameBytes);
    where += " \"" + rule.name + "\"";
    const std::string via = Text(c, "via", where, kMaxNameBytes);
    if (via != "object" && via != "scene") {
        throw Fault{where + ": \"via\" is \"" + via + "\"; accepted: object, scene"};
    }
    rule.via = via == "object" ? CallVia::Object : CallVia::Scene;
    rule.sender = Sender(c, where);
    const std::string target = Text(c, "target", where, kMaxNameBytes);
    static const std::pair<const char*, Target> kTargets[] = {
        {"others", Target::Others}, {"master", Target::Master}, {"all", Target::All}, {"actor", Target::Actor}};
    bool known = false;
    for (const auto& [name, t] : kTargets) {
        if (target == name) {
            rule.target = t;
            known = true;
        }
    }
    if (!known) {
        throw Fault{where + ": \"target\" is \"" + target + "\"; accepted: others, master, all, actor"};
    }
    // Needs both sender and via, so it can only run once the two are known.
    if (rule.sender == SenderRule::Owner && rule.via == CallVia::Scene) {
        throw Fault{where + ": a scene object has no owner; \"sender\" must be any or master"};
    }
    rule.args = Types(c, "args", where);
    return rule;
}

// Owner is refused as sender because the rule covers creating the object, and before that there is
// no owner to compare with. A missing "pickup" keeps the default of false, while a present one
// must be a real boolean.
InstantiationRule ReadInstantiation(const json& c, size_t i) {
    std::string where = "instantiations[" + std::to_string(i) + "]";
    InstantiationRule rule;
    rule.templateName = Text(c, "template", where, kMaxNameBytes);
    where += " \"" + rule.templateName + "\"";
    rule.sender = Sender(c, where);
    if (rule.sender == SenderRule::Owner) {
        throw Fault{where + ": \"sender\" must be any or master"};
    }
    rule.data = Types(c, "data", where);
    if (c.contains("pickup")) {
        if (!c.at("pickup").is_boolean()) {
            throw Fault{where + ": \"pickup\" must be true or false"};
        }
        rule.pickup = c.at("pickup").get<bool>();
    }
    return rule;
}

} // namespace

bool MessagePolicy::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        *this = MessagePolicy{};
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

// Any failure resets this policy, so a table loaded earlier does not survive a bad reload. On
// success `error` is left as it was; callers should go by the return value.
bool MessagePolicy::Parse(std::string_view text, const std::string& origin, std::string& error) {
    MessagePolicy table;
    try {
        const json doc = json::parse(text);
        table.m_gameVersion = Text(doc, "game_version", origin, kMaxNameBytes);
        const json& calls = Field(doc, "calls", origin);
        const json& insts = Field(doc, "instantiations", origin);
        if (!calls.is_array() || !insts.is_array()) {
            throw Fault{origin + ": \"calls\" and \"instantiations\" must be lists"};
        }
        for (size_t i = 0; i < calls.size(); ++i) {
            CallRule rule = ReadCall(calls[i], i);
            // The current list size is the position the rule is about to take, so the index entry
            // must be made before the push. It also copies the name before the rule is moved away.
            if (!table.m_callIndex.emplace(rule.name, table.m_calls.size()).second) {
                throw Fault{origin + ": call \"" + rule.name + "\" is listed twice"};
            }
            table.m_calls.push_back(std::move(rule));
        }
        for (size_t i = 0; i < insts.size(); ++i) {
            InstantiationRule rule = ReadInstantiation(insts[i], i);
            if (!table.m_instantiationIndex.emplace(rule.templateName, table.m_instantiations.size()).second) {
                throw Fault{origin + ": template \"" + rule.templateName + "\" is listed twice"};
            }
            table.m_instantiations.push_back(std::move(rule));
        }
    } catch (const Fault& f) {
        // Faults at the top level already start with the origin, those from an entry start with
        // calls[i] or instantiations[i]; the prefix is added only where it is absent.
        error = f.what.rfind(origin, 0) == 0 ? f.what : origin + ": " + f.what;
        *this = MessagePolicy{};
        return false;
    } catch (const json::exception& e) {
        error = origin + ": " + e.what();
        *this = MessagePolicy{};
        return false;
    }
    *this = std::move(table);
    return true;
}

// The pointer refers into the rule list and goes stale when Load or Parse runs again. The index
// stores positions, not pointers, so it stays right when the list grows or the policy is copied.
const CallRule* MessagePolicy::FindCall(std::string_view name) const {
    auto it = m_callIndex.find(std::string(name));
    return it == m_callIndex.end() ? nullptr : &m_calls[it->second];
}

const InstantiationRule* MessagePolicy::FindInstantiation(std::string_view templateName) const {
    auto it = m_instantiationIndex.find(std::string(templateName));
    return it == m_instantiationIndex.end() ? nullptr : &m_instantiations[it->second];
}

// No conversion is made: for [int, float], an int followed by an int is refused, as is a list that
// is one value short.
bool MessagePolicy::Matches(const std::vector<ValueType>& types, const std::vector<Value>& values) {
    if (types.size() != values.size()) {
        return false;
    }
    for (size_t i = 0; i < types.size(); ++i) {
        if (TypeOf(values[i]) != types[i]) {
            return false;
        }
    }
    return true;
}

std::string MessagePolicy::DefaultPath() {
    return engine::DataPath("net_policy.json");
}

const char* ToString(SenderRule rule) {
    switch (rule) {
    case SenderRule::Any:
        return "any";
    case SenderRule::Owner:
        return "owner";
    case SenderRule::Master:
        return "master";
    }
    return "?";
}

} // namespace net
