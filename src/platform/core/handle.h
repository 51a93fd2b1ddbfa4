#pragma once

#include <cstdint>

namespace engine {

class GameObject;
class World;

/// Generational id of a scene object. It reads as none once its object is destroyed: the slot's generation
/// moves on when the object goes, so an old id never resolves to a later object in the same slot. It carries
/// its world's serial, so it resolves in that world only, whichever world is current, and reads as none
/// once that world is gone.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; ///< 0 is never a live generation: a default id is none.
    uint32_t world = 0;      ///< serial of the world that issued it

    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return generation != 0; }
};

/// Resolves an id in its own world; nullptr when the object or its world has been destroyed. Defined in
/// world.cpp.
GameObject* Resolve(ObjectId id);

/// Handle to a component (or a scene object, with T = GameObject) that may outlive its target. Keep these,
/// never raw pointers, across frames for anything that can be destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target); // defined in game_object.h, which knows how to reach the owning object

    /// The target, or nullptr once its object has been destroyed.
    T* Get() const { return m_ptr && Resolve(m_id) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId id() const { return m_id; }

    /// Same target (a destroyed target equals none).
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    ObjectId m_id;
    T* m_ptr = nullptr;
};

} // namespace engine
