/*
 * Runs position and value tweens from one list per world. Starting a tween appends to the list,
 * stopping only marks entries, and Advance moves the rest on and erases the marked ones at the end
 * of its pass.
 */
#include "platform/scene/tween.h"

#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::ExpoOut:
        // At t = 1 the formula gives 1 - 1/1024, about 0.999, so the end is pinned to land exactly
        // on the target.
        return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    }
    return t;
}

Tweens& Tweens::Of(const GameObject& owner) {
    return owner.world().EnsureSystem<Tweens>();
}

void Tweens::MoveTo(Transform& transform, Vec3 target, float duration, Ease ease) {
    Tween t;
    t.owner = transform.gameObject().id();
    t.duration = std::max(duration, 0.0f);
    t.ease = ease;
    t.from = transform.position();
    t.to = target;
    Of(transform.gameObject()).m_tweens.push_back(std::move(t));
}

void Tweens::PingPong(GameObject& owner, float from, float to, float period, std::function<void(float)> apply) {
    Tween t;
    t.owner = owner.id();
    // The floor keeps the divisor in Advance above zero.
    t.duration = std::max(period, 1e-3f);
    t.pingPong = true;
    t.valueFrom = from;
    t.valueTo = to;
    t.apply = std::move(apply);
    // Sets the starting value at once instead of at the next Advance; the callback must not be
    // empty.
    t.apply(from);
    Of(owner).m_tweens.push_back(std::move(t));
}

void Tweens::StopAll(GameObject& owner) {
    for (Tween& t : Of(owner).m_tweens) {
        if (t.owner == owner.id()) {
            // Only marked, because a callback may call this while Advance is walking the list by
            // index.
            t.done = true;
        }
    }
}

int Tweens::CountFor(const GameObject& owner) {
    const auto& list = Of(owner).m_tweens;
    return int(
        std::count_if(list.begin(), list.end(), [&](const Tween& t) { return !t.done && t.owner == owner.id(); }));
}

void Tweens::Advance(float dt) {
    // Index loop: an apply callback may start tweens.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        Tween& t = m_tweens[i];
        if (t.done) {
            continue;
        }
        GameObject* go = Resolve(t.owner);
        if (!go) {
            t.done = true;
            continue;
        }
        t.elapsed += dt;
        if (t.pingPong) {
            // Triangle wave: from -> to over half a period, then back.
            const float phase = std::fmod(t.elapsed, t.duration) / t.duration;
            // With a period of 2 s, 0.5 s gives phase 0.25 and k 0.5 on the way up; 1.5 s gives
            // phase 0.75 and k 0.5 on the way down.
            const float k = phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f;
            // Called through a copy: a tween started by the callback can reallocate the list and
            // destroy the stored function while it runs. For the same reason t is not used after
            // the call.
            std::function<void(float)> apply = t.apply;
            const float value = t.valueFrom + (t.valueTo - t.valueFrom) * k;
            apply(value);
            continue;
        }
        // A zero duration counts as complete, so the object lands on its target at the first
        // Advance.
        const float f = t.duration > 0.0f ? t.elapsed / t.duration : 1.0f;
        const float k = Evaluate(t.ease, f);
        go->transform().SetPosition(t.from + (t.to - t.from) * k);
        if (f >= 1.0f) {
            t.done = true;
        }
    }
    std::erase_if(m_tweens, [](const Tween& t) { return t.done; });
}

} // namespace engine
