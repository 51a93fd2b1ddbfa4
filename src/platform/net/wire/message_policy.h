#pragma once

#include "platform/net/wire/protocol.h"
#include "platform/net/wire/wire_value.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace net {

/// Who may send a call or create an object.
enum class SenderRule : uint8_t {
    Any,    ///< every peer of the room
    Owner,  ///< only the owner of the object the call goes through
    Master, ///< only the room's master (the room host)
};

/// What a call goes through: an instantiated object of the room, or a scene object present on every peer.
enum class CallVia : uint8_t { Object, Scene };

struct CallRule {
    std::string name;
    CallVia via = CallVia::Object;
    SenderRule sender = SenderRule::Any;
    Target target = Target::Others;
    std::vector<ValueType> args;
};

struct InstantiationRule {
    std::string templateName;
    SenderRule sender = SenderRule::Any;
    std::vector<ValueType> data;
    bool pickup = false; ///< the master may destroy it as well as its owner
};

/// The one table of the room's messages: every remote call and networked template with who may send it, to
/// whom, and with which value types. The game's message catalogue and the room service both read it, so a call
/// the game sends is exactly a call the service lets through.
class MessagePolicy {
public:
    /// Reads the table from a JSON file. On failure returns false and sets `error` to one line naming the file and
    /// the key or value at fault; the policy is left empty.
    bool Load(const std::string& path, std::string& error);
    /// The same from JSON text; `origin` names it in errors.
    bool Parse(std::string_view text, const std::string& origin, std::string& error);

    /// The game version clients must connect with.
    const std::string& gameVersion() const { return m_gameVersion; }
    /// nullptr for a name the table does not know.
    const CallRule* FindCall(std::string_view name) const;
    const InstantiationRule* FindInstantiation(std::string_view templateName) const;
    const std::vector<CallRule>& calls() const { return m_calls; }
    const std::vector<InstantiationRule>& instantiations() const { return m_instantiations; }

    /// The values have exactly the listed types, in order.
    static bool Matches(const std::vector<ValueType>& types, const std::vector<Value>& values);

    /// The table the game ships with, data/net_policy.json.
    static std::string DefaultPath();

private:
    std::string m_gameVersion;
    std::vector<CallRule> m_calls;
    std::vector<InstantiationRule> m_instantiations;
    std::unordered_map<std::string, size_t> m_callIndex;
    std::unordered_map<std::string, size_t> m_instantiationIndex;
};

const char* ToString(SenderRule rule);

} // namespace net
