/*
 * Checks handlers and received calls against the message policy of the current world's connection.
 * A handler's argument types are compared once when it is bound, and the values of each incoming
 * call are compared before the handler runs. Both checks report a mismatch with one log line that
 * spells out the two type lists. A call that passes may then have its timing stored through a
 * hook, ahead of its handler.
 */
#include "online/message_catalogue.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/network_system.h"

#include <algorithm>
#include <array>

namespace online {
namespace {

// Receivers of these read the send time and keep the one-way delay as the room's `deltaTime`.
constexpr std::array<std::string_view, 4> kTimed = {"AttackOnline", "PickupOnline", "EnergyOnline", "TaggedPlayer"};

std::string TypeList(const std::vector<net::ValueType>& types) {
    std::string text = "(";
    for (size_t i = 0; i < types.size(); ++i) {
        text += (i ? ", " : "") + std::string(net::ToString(types[i]));
    }
    return text + ")";
}

} // namespace

const net::MessagePolicy& MessageCatalogue::Policy() {
    return engine::NetworkSystem::Of(engine::World::Current()).policy();
}

bool MessageCatalogue::CheckSignature(std::string_view name, const std::vector<net::ValueType>& types) {
    const net::CallRule* rule = Policy().FindCall(name);
    if (!rule) {
        engine::Log::Line("online: a handler for \"" + std::string(name) +
                          "\", which the message policy does not list");
        return false;
    }
    if (rule->args != types) {
        engine::Log::Line("online: the handler of \"" + std::string(name) + "\" takes " + TypeList(types) +
                          " but the message policy lists " + TypeList(rule->args));
        return false;
    }
    return true;
}

bool MessageCatalogue::CheckArguments(std::string_view name, std::span<const engine::NetValue> args, int32_t sender) {
    const net::CallRule* rule = Policy().FindCall(name);
    std::vector<net::ValueType> got;
    got.reserve(args.size());
    for (const engine::NetValue& v : args) {
        // The variant's index plus one is the wire type, so the alternative at index 0 maps to
        // value 1. Both lists must keep the same order, or good calls would be dropped.
        got.push_back(net::ValueType(v.index() + 1));
    }
    // Vector equality covers count, order and type together. An unlisted name fails even when it
    // carries no arguments.
    if (rule && rule->args == got) {
        return true;
    }
    engine::Log::Line(
        "online: call \"" + std::string(name) + "\" from actor " + std::to_string(sender) + " dropped: it carries " +
        TypeList(got) + ", " +
        (rule ? "expected " + TypeList(rule->args) : std::string("a call the message policy does not list")));
    return false;
}

bool MessageCatalogue::IsTimed(std::string_view name) {
    return std::find(kTimed.begin(), kTimed.end(), name) != kTimed.end();
}

void MessageCatalogue::Timed(std::string_view name, const engine::NetMessageInfo& info) {
    // The hook may still be unset, and calling an empty std::function throws.
    if (storeDelay && IsTimed(name)) {
        storeDelay(info);
    }
}

} // namespace online
