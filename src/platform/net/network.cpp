#include "platform/net/network.h"

namespace engine {

// The offline form: the room service arrives with online play; until then no peer is connected.
bool Network::inRoom() { return false; }

bool Network::isMasterClient() { return false; }

double Network::time() { return 0.0; }

float Network::oneWayDelay() { return 0.0f; }

void Network::Instantiate(std::string_view, Vec3, Quat, int32_t, std::initializer_list<NetValue>) {}

bool NetworkIdentity::isMine() const { return !Network::inRoom() || ownerActor == 0; }

void NetworkIdentity::RPC(std::string_view, RpcTarget, std::initializer_list<NetValue>) {
    // Not in a room: there is no peer to send to.
}

} // namespace engine
