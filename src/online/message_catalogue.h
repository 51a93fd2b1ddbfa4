#pragma once

#include "platform/net/network.h"
#include "platform/net/wire/message_policy.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace online {

/// The room's messages as the game binds them. Every name, argument list, target and sender is written once,
/// in the message policy (data/net_policy.json) that the room service enforces; senders are checked against it
/// by the client library, and the handlers bound here are checked against it twice: their C++ signature when
/// they are bound, and every received call before it runs. A call whose arguments are not the listed ones is
/// dropped with one log line.
class MessageCatalogue {
public:
    /// The policy of the current world's connection.
    static const net::MessagePolicy& Policy();

    /// The listed argument types of `name`; false, with one log line, when the table does not know it or
    /// lists other types than `types` (a handler written against another catalogue).
    static bool CheckSignature(std::string_view name, const std::vector<net::ValueType>& types);
    /// The received arguments of `name` are exactly the listed ones; false, with one log line naming the call,
    /// the sender and what arrived, when they are not.
    static bool CheckArguments(std::string_view name, std::span<const engine::NetValue> args, int32_t sender);

    /// Calls whose receivers store the one-way delay as the room's `deltaTime`.
    static bool IsTimed(std::string_view name);

    /// Binds `handler` to the call `name` on `view`. The handler takes the listed arguments in order, then the
    /// message's context.
    template <class... Args, class F> static void Bind(engine::NetworkIdentity& view, const std::string& name, F f) {
        CheckSignature(name, {TypeOf<Args>()...});
        std::function<void(Args..., const engine::NetMessageInfo&)> handler(std::move(f));
        view.SetHandler(name, [name, handler = std::move(handler)](std::span<const engine::NetValue> args,
                                                                   const engine::NetMessageInfo& info) {
            if (!CheckArguments(name, args, info.sender)) {
                return;
            }
            Timed(name, info);
            Invoke<std::tuple<std::remove_cvref_t<Args>...>>(handler, args, info, std::index_sequence_for<Args...>{});
        });
    }

    /// The handler's `deltaTime` store; set by the room logic.
    static inline std::function<void(const engine::NetMessageInfo&)> storeDelay;

private:
    template <class T> static constexpr net::ValueType TypeOf() {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, bool>) {
            return net::ValueType::Bool;
        } else if constexpr (std::is_same_v<U, int32_t>) {
            return net::ValueType::Int;
        } else if constexpr (std::is_same_v<U, float>) {
            return net::ValueType::Float;
        } else if constexpr (std::is_same_v<U, std::string>) {
            return net::ValueType::String;
        } else if constexpr (std::is_same_v<U, engine::Vec3>) {
            return net::ValueType::Position;
        } else if constexpr (std::is_same_v<U, engine::Quat>) {
            return net::ValueType::Rotation;
        } else {
            static_assert(std::is_same_v<U, std::vector<int32_t>>, "not a value type of the room's messages");
            return net::ValueType::IntArray;
        }
    }

    template <class Tuple, class H, size_t... I>
    static void Invoke(const H& handler, std::span<const engine::NetValue> args, const engine::NetMessageInfo& info,
                       std::index_sequence<I...>) {
        (void)args; // calls without arguments read none
        handler(std::get<std::tuple_element_t<I, Tuple>>(args[I])..., info);
    }

    static void Timed(std::string_view name, const engine::NetMessageInfo& info);
};

} // namespace online
