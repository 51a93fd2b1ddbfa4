// The in-room half of the service: calls, instantiations, destructions and poses, each checked against the
// message policy before anything is relayed.
#include "platform/net/wire/wire_limits.h"
#include "server/room_service.h"

namespace server {
namespace {

// Each actor owns a block of view ids: were kViewsPerActor 1000, actor 3 would have 3001 to 3999.
// The block's first number, 3000, is refused, and 1 to 999 divide to 0, which matches no actor
// since numbering starts at 1.
bool InActorRange(int32_t viewId, int32_t actor) {
    return viewId / net::kViewsPerActor == actor && viewId % net::kViewsPerActor != 0;
}

} // namespace

// Every check returns on refusal before anything is sent. The message is taken by value because
// its sender and send time are rewritten before it is relayed.
void RoomService::OnCall(PeerId id, PeerState& peer, net::Call m) {
    if (!peer.room) {
        Refuse(id, peer, Refusal::NotInRoom);
        return;
    }
    // The token is spent before the call is examined, so calls refused further down count against
    // the rate too. Instantiations and destructions draw on the same bucket.
    if (!peer.calls.Take(m_now)) {
        Refuse(id, peer, Refusal::CallRate);
        return;
    }
    Room& room = *peer.room;
    const net::CallRule* rule = m_policy.FindCall(m.name);
    if (!rule) {
        Refuse(id, peer, Refusal::UnknownCall);
        return;
    }
    // The client states a target, but it must equal the policy's, so the switch below can go by
    // the message.
    if (rule->target != m.target) {
        Refuse(id, peer, Refusal::WrongTarget);
        return;
    }
    if (!net::MessagePolicy::Matches(rule->args, m.args)) {
        Refuse(id, peer, Refusal::WrongValues);
        return;
    }
    const NetObject* object = nullptr;
    // Scene views are the ids below every actor's block. They are checked by range alone and not
    // looked up in the object table.
    if (rule->via == net::CallVia::Scene) {
        if (m.viewId <= 0 || m.viewId >= net::kViewsPerActor) {
            Refuse(id, peer, Refusal::BadView);
            return;
        }
    } else {
        object = room.objects.Find(m.viewId);
        if (!object) {
            // An id from an actor's block may have named an object that was destroyed while the
            // call was under way, hence stale; OnInstantiate admits no id below those blocks, so a
            // lower one is simply bad.
            Refuse(id, peer, m.viewId >= net::kViewsPerActor ? Refusal::StaleTarget : Refusal::BadView);
            return;
        }
    }
    if (rule->sender == net::SenderRule::Master && peer.actor != room.master) {
        Refuse(id, peer, Refusal::NotMaster);
        return;
    }
    if (rule->sender == net::SenderRule::Owner && object->owner != peer.actor) {
        Refuse(id, peer, Refusal::NotOwner);
        return;
    }
    switch (m.target) {
    case net::Target::Others:
        room.Recipients(m_recipients, peer.actor);
        break;
    case net::Target::All:
        // All includes the caller, who gets its own call back through the relay.
        room.Recipients(m_recipients);
        break;
    case net::Target::Master:
        // The master must be a current member here, as at() throws for a missing key.
        m_recipients.assign(1, room.members.at(room.master).peer);
        break;
    case net::Target::Actor: {
        // The addressed member may have left since the call was sent.
        auto member = room.members.find(m.targetActor);
        if (member == room.members.end()) {
            Refuse(id, peer, Refusal::StaleTarget);
            return;
        }
        m_recipients.assign(1, member->second.peer);
        break;
    }
    }
    // Whatever sender the client wrote is overwritten, so no member can call in another's name.
    m.sender = peer.actor;
    m.sendTime = ClampSendTime(m.sendTime);
    m_scratch.clear();
    net::Encode(net::MsgType::CallRelay, m, m_scratch);
    SendTo(m_recipients, net::kChannelReliable, m_scratch);
}

// Nothing enters the table until every check has passed, so a refusal leaves the room's objects as
// they were.
void RoomService::OnInstantiate(PeerId id, PeerState& peer, net::Instantiate m) {
    if (!peer.room) {
        Refuse(id, peer, Refusal::NotInRoom);
        return;
    }
    if (!peer.calls.Take(m_now)) {
        Refuse(id, peer, Refusal::CallRate);
        return;
    }
    Room& room = *peer.room;
    const net::InstantiationRule* rule = m_policy.FindInstantiation(m.templateName);
    if (!rule) {
        Refuse(id, peer, Refusal::UnknownTemplate);
        return;
    }
    if (!net::MessagePolicy::Matches(rule->data, m.data)) {
        Refuse(id, peer, Refusal::WrongValues);
        return;
    }
    if (rule->sender == net::SenderRule::Master && peer.actor != room.master) {
        Refuse(id, peer, Refusal::NotMaster);
        return;
    }
    // The id must also be free: Add returns an existing object as it is, and the lines below would
    // then overwrite it.
    if (!InActorRange(m.viewId, peer.actor) || room.objects.Contains(m.viewId)) {
        Refuse(id, peer, Refusal::BadView);
        return;
    }
    // Counted before the new object is added: with a limit of 10, a peer owning 9 may create one
    // more and a peer owning 10 may not.
    if (room.ObjectsOf(peer.actor) >= m_limits.objectsPerPeer) {
        Refuse(id, peer, Refusal::TooManyObjects);
        return;
    }
    m.owner = peer.actor;
    m.sendTime = ClampSendTime(m.sendTime);
    NetObject& object = room.objects.Add(m.viewId);
    object.owner = peer.actor;
    object.pickup = rule->pickup;
    object.serial = room.nextObjectSerial++;
    // Encoded into the object rather than the scratch buffer, because these bytes are kept for
    // late joiners. Owner and send time must be set before this.
    net::Encode(net::MsgType::InstantiateRelay, m, object.relay);
    // Each object has its own pose allowance, so a busy one cannot use up another's.
    object.stream = TokenBucket(m_limits.posesPerSecond, m_limits.poseBurst, m_now);
    room.Recipients(m_recipients, peer.actor);
    SendTo(m_recipients, net::kChannelReliable, object.relay);
}

void RoomService::OnDestroy(PeerId id, PeerState& peer, const net::Destroy& m) {
    if (!peer.room) {
        Refuse(id, peer, Refusal::NotInRoom);
        return;
    }
    if (!peer.calls.Take(m_now)) {
        Refuse(id, peer, Refusal::CallRate);
        return;
    }
    Room& room = *peer.room;
    const NetObject* object = room.objects.Find(m.viewId);
    if (!object) {
        Refuse(id, peer, Refusal::StaleTarget);
        return;
    }
    // The master may remove a pickup whoever owns it; any other object goes only at its owner's
    // request.
    const bool mayDestroy = object->owner == peer.actor || (object->pickup && peer.actor == room.master);
    if (!mayDestroy) {
        Refuse(id, peer, Refusal::NotOwner);
        return;
    }
    // The object pointer is no longer valid after this, so the ownership check has to come first.
    room.objects.Erase(m.viewId);
    room.Recipients(m_recipients, peer.actor);
    m_scratch.clear();
    net::Encode(net::MsgType::DestroyRelay, m, m_scratch);
    SendTo(m_recipients, net::kChannelReliable, m_scratch);
}

// Poses spend no call tokens and need no policy rule; the object's existence, its owner and its
// own bucket decide.
void RoomService::OnPose(PeerId id, PeerState& peer, const net::Pose& m) {
    if (!peer.room) {
        Refuse(id, peer, Refusal::NotInRoom);
        return;
    }
    Room& room = *peer.room;
    NetObject* object = room.objects.Find(m.viewId);
    if (!object) {
        Refuse(id, peer, Refusal::StaleTarget);
        return;
    }
    if (object->owner != peer.actor) {
        Refuse(id, peer, Refusal::NotOwner);
        return;
    }
    // Taken only after the owner check, so poses sent by another member cannot drain the owner's
    // allowance.
    if (!object->stream.Take(m_now)) {
        Refuse(id, peer, Refusal::StreamRate);
        return;
    }
    net::Pose relay = m;
    relay.sendTime = ClampSendTime(m.sendTime);
    room.Recipients(m_recipients, peer.actor);
    m_scratch.clear();
    net::Encode(net::MsgType::PoseRelay, relay, m_scratch);
    // Poses go on their own channel, apart from the reliable one that carries calls, creations and
    // destructions.
    SendTo(m_recipients, net::kChannelPose, m_scratch);
}

// Without a default case, a compiler that warns about unhandled enumerators can point out a new
// refusal that has no text. Count and values outside the enumeration end at the question mark.
const char* ToString(Refusal refusal) {
    switch (refusal) {
    case Refusal::Malformed:
        return "malformed";
    case Refusal::WrongDirection:
        return "wrong-direction";
    case Refusal::NotWelcomed:
        return "not-welcomed";
    case Refusal::NotInRoom:
        return "not-in-room";
    case Refusal::UnknownCall:
        return "unknown-call";
    case Refusal::WrongTarget:
        return "wrong-target";
    case Refusal::WrongValues:
        return "wrong-values";
    case Refusal::NotMaster:
        return "not-master";
    case Refusal::NotOwner:
        return "not-owner";
    case Refusal::BadView:
        return "bad-view";
    case Refusal::UnknownTemplate:
        return "unknown-template";
    case Refusal::TooManyObjects:
        return "too-many-objects";
    case Refusal::CallRate:
        return "call-rate";
    case Refusal::StreamRate:
        return "stream-rate";
    case Refusal::StaleTarget:
        return "stale-target";
    case Refusal::Count:
        break;
    }
    return "?";
}

// Also without a default case; a number that matches no reason gives the question mark.
const char* ToString(DisconnectReason reason) {
    switch (reason) {
    case DisconnectReason::Left:
        return "left";
    case DisconnectReason::Shutdown:
        return "service shutting down";
    case DisconnectReason::Abuse:
        return "disconnected for abuse";
    case DisconnectReason::VersionRefused:
        return "version refused";
    case DisconnectReason::Full:
        return "service full";
    }
    return "?";
}

} // namespace server
