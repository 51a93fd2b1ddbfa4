/*
 * Queues finger events as they arrive and replays them in arrival order when Sample runs, so
 * phases change once per frame. Sample first drops the fingers that are no longer active and
 * resets the rest, then applies the queue and copies the result for touches(). The finger list
 * lives on between samples, while the queue and the copied pointers are rebuilt each time.
 */
#include "platform/input/touchscreen.h"

#include <algorithm>

namespace engine {

void Touchscreen::Begin(int fingerId, Vec2 pixels) {
    m_events.push_back({Kind::Begin, fingerId, pixels});
}
void Touchscreen::Move(int fingerId, Vec2 pixels) {
    m_events.push_back({Kind::Move, fingerId, pixels});
}
void Touchscreen::End(int fingerId, Vec2 pixels) {
    m_events.push_back({Kind::End, fingerId, pixels});
}
void Touchscreen::Cancel(int fingerId) {
    m_events.push_back({Kind::Cancel, fingerId, Vec2(0.0f)});
}

// Skips inactive fingers, so an id that ends and begins again within one sample gets a second
// entry and the end is still reported.
Touchscreen::Finger* Touchscreen::FindFinger(int id) {
    for (Finger& f : m_fingers) {
        if (f.pointer.id == id && f.pointer.active()) {
            return &f;
        }
    }
    return nullptr;
}

void Touchscreen::Apply(const Event& e) {
    Finger* f = FindFinger(e.id);
    switch (e.kind) {
    case Kind::Begin:
        if (f) {
            // A begin for a finger we still hold means we missed its end; treat it as a fresh touch.
            f->pointer = {e.id, e.position, PointerPhase::Began};
            f->endNextFrame = false;
        } else {
            m_fingers.push_back({Pointer{e.id, e.position, PointerPhase::Began}});
        }
        return;
    case Kind::Move:
        // Once an end is pending, the finger keeps the position it lifted at.
        if (f && !f->endNextFrame) {
            f->pointer.position = e.position;
            if (f->pointer.phase != PointerPhase::Began) {
                f->pointer.phase = PointerPhase::Moved;
            }
        }
        return;
    case Kind::End:
    case Kind::Cancel: {
        if (!f) {
            return;
        }
        const PointerPhase end = e.kind == Kind::End ? PointerPhase::Ended : PointerPhase::Canceled;
        if (e.kind == Kind::End) {
            f->pointer.position = e.position;
        }
        if (f->pointer.phase == PointerPhase::Began) {
            f->endNextFrame = true;
            f->endPhase = end;
        } else {
            f->pointer.phase = end;
        }
        return;
    }
    }
}

void Touchscreen::Sample() {
    std::erase_if(m_fingers, [](const Finger& f) { return !f.pointer.active(); });
    for (Finger& f : m_fingers) {
        if (f.endNextFrame) {
            f.pointer.phase = f.endPhase;
            f.endNextFrame = false;
        } else {
            // Stationary is only the starting point: it has to be set before the events are
            // applied, or it would overwrite their phases.
            f.pointer.phase = PointerPhase::Stationary;
        }
    }
    for (const Event& e : m_events) {
        Apply(e);
    }
    m_events.clear();
    m_touches.clear();
    for (const Finger& f : m_fingers) {
        m_touches.push_back(f.pointer);
    }
}

} // namespace engine
