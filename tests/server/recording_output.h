/*
 * Drives a room service directly from a test: messages are encoded and handed to OnReceive, and
 * what the service sends comes back decoded into one inbox per peer. The fixture holds both ends
 * and a clock in microseconds that moves only when a test calls Advance, so rates and fading can
 * be checked exactly. A test seats its peers with Room first, then feeds messages and reads the
 * inboxes by type.
 */
#pragma once

#include "platform/net/wire/message_policy.h"
#include "platform/net/wire/protocol.h"
#include "server/room_service.h"

#include <map>
#include <vector>

// A remote call as a client sends it.
inline net::Call Rpc(int32_t viewId, std::string name, net::Target target, std::vector<net::Value> args = {},
                     int32_t targetActor = 0) {
    net::Call c;
    c.viewId = viewId;
    c.name = std::move(name);
    c.target = target;
    c.args = std::move(args);
    c.targetActor = targetActor;
    return c;
}

// A room service with no transport: what it sends is decoded and kept per peer, disconnects are noted.
struct RecordingOutput : server::ServiceOutput {
    std::map<server::PeerId, std::vector<net::Message>> inbox;
    std::map<server::PeerId, server::DisconnectReason> dropped;

    void Send(std::span<const server::PeerId> peers, uint8_t, std::span<const uint8_t> bytes) override {
        // Decoded once for all the receivers; each inbox then gets its own copy.
        net::Decoded d = net::Decode(bytes);
        for (server::PeerId p : peers) {
            inbox[p].push_back(*d.message);
        }
    }
    void Disconnect(server::PeerId peer, server::DisconnectReason reason) override { dropped[peer] = reason; }

    // Copies of the peer's messages of type T in arrival order; a peer that was sent nothing gives
    // an empty vector and no new inbox.
    template <class T> std::vector<T> Of(server::PeerId peer) const {
        std::vector<T> out;
        auto it = inbox.find(peer);
        if (it != inbox.end()) {
            for (const net::Message& m : it->second) {
                if (const T* t = std::get_if<T>(&m)) {
                    out.push_back(*t);
                }
            }
        }
        return out;
    }
};

// The shipped policy, read once.
inline const net::MessagePolicy& GamePolicy() {
    // The first call loads the policy and later calls share it; a failed load throws, and the next
    // call tries again.
    static const net::MessagePolicy policy = [] {
        net::MessagePolicy p;
        std::string error;
        if (!p.Load(net::MessagePolicy::DefaultPath(), error)) {
            throw std::runtime_error(error);
        }
        return p;
    }();
    return policy;
}

// A service with connected, greeted peers in one room, the first one its master.
struct ServiceFixture {
    // Declared before the service, which is constructed with it: members are built in this order
    // and destroyed in reverse, so the output outlives the service.
    RecordingOutput out;
    server::RoomService service;
    uint64_t now = 1'000'000;

    explicit ServiceFixture(server::ServiceLimits limits = {}) : service(GamePolicy(), limits, out) {
        service.SetTime(now);
    }

    void Feed(server::PeerId peer, const net::Message& m) { service.OnReceive(peer, 0, net::Encode(m)); }
    void FeedBytes(server::PeerId peer, const std::vector<uint8_t>& bytes) { service.OnReceive(peer, 0, bytes); }
    void Advance(double seconds) {
        now += uint64_t(seconds * 1e6);
        service.SetTime(now);
    }

    void Greet(server::PeerId peer, const std::string& nickname = "nick") {
        service.OnConnect(peer, "127.0.0.1:" + std::to_string(peer));
        Feed(peer, net::Hello{"0.1", "cn", nickname});
    }
    /// Peers 1..n greeted; 1 creates "arena", the others join it. Inboxes are cleared afterwards.
    void Room(int n, uint8_t maxPlayers = 10) {
        for (int p = 1; p <= n; ++p) {
            Greet(server::PeerId(p), "p" + std::to_string(p));
        }
        Feed(1, net::CreateRoom{"arena", maxPlayers, {}});
        for (int p = 2; p <= n; ++p) {
            Feed(server::PeerId(p), net::JoinRoom{"arena"});
        }
        // Flushed first, so that output still held back is cleared too and not counted by the
        // test.
        service.Flush();
        out.inbox.clear();
    }
    // Only for a peer still connected: the service gives null for one it has dropped.
    int32_t Actor(server::PeerId peer) const { return service.peer(peer)->actor; }

    static net::Instantiate Fighter(int32_t viewId, const std::string& tmpl = "Owner_Online") {
        net::Instantiate m;
        m.viewId = viewId;
        m.templateName = tmpl;
        // These two templates get eight values, a string, an int, a string and five ints; other
        // templates go out with no data.
        if (tmpl == "Owner_Online" || tmpl == "Proxy_Online") {
            m.data = {std::string("nick"), int32_t(1), std::string("Model 1"), 0, 0, 0, 0, 0};
        }
        return m;
    }
};
