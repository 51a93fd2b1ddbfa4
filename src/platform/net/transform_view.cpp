#include "platform/net/transform_view.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/net/network_system.h"

namespace engine {
namespace {

// Enough for a second of samples at the highest rate the service lets through.
constexpr size_t kMaxSamples = 40;

} // namespace

void TransformView::Receive(Vec3 position, Quat rotation, double sentTime) {
    if (m_snapNext) {
        m_snapNext = false;
        m_held = false;
        m_samples.clear();
        m_samples.push_back(Sample{sentTime, position, rotation});
        transform().SetPositionAndRotation(position, rotation);
        return;
    }
    // The stream is sequenced, so samples arrive in order; one stamped earlier than the last is a clock step.
    if (!m_samples.empty() && sentTime < m_samples.back().time) {
        sentTime = m_samples.back().time;
    }
    m_samples.push_back(Sample{sentTime, position, rotation});
    while (m_samples.size() > kMaxSamples) {
        m_samples.pop_front();
    }
}

void TransformView::LateUpdate() {
    NetworkIdentity* view = GetComponent<NetworkIdentity>();
    NetworkSystem* network = World::Current().GetSystem<NetworkSystem>();
    if (!view || !network || !network->inRoom() || view->viewID == 0) {
        return;
    }
    const double now = network->time();
    if (view->isMine()) {
        if (now >= m_nextSend) {
            network->SendPose(*view, m_seq++, transform().position(), transform().rotation());
            m_nextSend = std::max(m_nextSend + 1.0 / sendRate, now);
        }
        return;
    }
    if (!m_held) {
        Show(now);
    }
}

void TransformView::Show(double now) {
    if (m_samples.empty()) {
        return;
    }
    const double at = now - interpolationDelay;
    while (m_samples.size() > 2 && m_samples[1].time <= at) {
        m_samples.pop_front();
    }
    const Sample& a = m_samples.front();
    if (m_samples.size() == 1 || at <= a.time) {
        transform().SetPositionAndRotation(a.position, a.rotation);
        return;
    }
    const Sample& b = m_samples[1];
    // Past the newest sample the copy holds it rather than guess ahead.
    const double span = b.time - a.time;
    const float t = span > 0.0 ? float(std::min(1.0, (at - a.time) / span)) : 1.0f;
    transform().SetPositionAndRotation(glm::mix(a.position, b.position, t), Nlerp(a.rotation, b.rotation, t));
}

} // namespace engine
