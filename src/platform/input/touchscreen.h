#pragma once

#include "platform/input/input_device.h"
#include "platform/input/pointer.h"

#include <vector>

namespace engine {

/// The touchscreen. The window pushes finger events as they arrive; each frame's sample turns them into
/// one Pointer per finger with its phase. A finger that lifts in the frame it touched down is reported as
/// Began in that frame and Ended in the next, so a quick tap is never lost. Owned by the input system.
class Touchscreen : public InputDevice {
public:
    /// Finger events in screen pixels (origin at the bottom left). Unknown fingers are ignored on move/end.
    void Begin(int fingerId, Vec2 pixels);
    void Move(int fingerId, Vec2 pixels);
    void End(int fingerId, Vec2 pixels);
    /// The system took the touch away (an incoming call): reported as Canceled.
    void Cancel(int fingerId);

    /// This frame's fingers, including those that ended in it; valid until the next sample.
    const std::vector<Pointer>& touches() const { return m_touches; }

    void Sample() override;
    bool HoldsNothing() const override { return true; }

private:
    enum class Kind { Begin, Move, End, Cancel };
    struct Event {
        Kind kind;
        int id;
        Vec2 position;
    };
    struct Finger {
        Pointer pointer;
        bool endNextFrame = false;
        PointerPhase endPhase = PointerPhase::Ended;
    };

    Finger* FindFinger(int id);
    void Apply(const Event& e);

    std::vector<Event> m_events;
    std::vector<Finger> m_fingers;
    std::vector<Pointer> m_touches;
};

} // namespace engine
