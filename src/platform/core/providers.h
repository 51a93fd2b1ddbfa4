#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// Which object of one world answers each interface that a lower layer of the game declares for the layers
/// above it (the fighter asking the match for a spawn, a bot asking about the match). The component that
/// implements an interface provides itself while it lives; the lower layer asks its own world, so two worlds
/// never reach each other's objects. One provider per interface: the last one provided answers.
class Providers {
public:
    /// Makes `provider` answer `T` in this world until it is withdrawn or another takes its place.
    template <class T> void Provide(T& provider) {
        const size_t slot = SlotOf<T>();
        if (m_bySlot.size() <= slot) {
            m_bySlot.resize(slot + 1, nullptr);
        }
        m_bySlot[slot] = &provider;
    }
    /// Withdraws `provider`; does nothing when another one has taken its place since.
    template <class T> void Withdraw(T& provider) {
        const size_t slot = SlotOf<T>();
        if (slot < m_bySlot.size() && m_bySlot[slot] == &provider) {
            m_bySlot[slot] = nullptr;
        }
    }
    /// The provider of `T`, or nullptr when none. Valid while its provider lives: do not keep it across frames.
    template <class T> T* Get() const {
        const size_t slot = SlotOf<T>();
        return slot < m_bySlot.size() ? static_cast<T*>(m_bySlot[slot]) : nullptr;
    }

private:
    // The fighter asks for its screen several times a frame: a small index per interface, the same in
    // every world, makes each ask one vector read.
    static size_t NextSlot();
    template <class T> static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }

    std::vector<void*> m_bySlot;
};

} // namespace engine
