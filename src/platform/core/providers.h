#pragma once

#include <map>
#include <typeindex>

namespace engine {

/// Which object of one world answers each interface that a lower layer of the game declares for the layers
/// above it (the fighter asking the match for a spawn, a bot asking about the match). The component that
/// implements an interface provides itself while it lives; the lower layer asks its own world, so two worlds
/// never reach each other's objects. One provider per interface: the last one provided answers.
class Providers {
public:
    /// Makes `provider` answer `T` in this world until it is withdrawn or another takes its place.
    template <class T> void Provide(T& provider) { m_byType[std::type_index(typeid(T))] = &provider; }
    /// Withdraws `provider`; does nothing when another one has taken its place since.
    template <class T> void Withdraw(T& provider) {
        const auto it = m_byType.find(std::type_index(typeid(T)));
        if (it != m_byType.end() && it->second == &provider) {
            m_byType.erase(it);
        }
    }
    /// The provider of `T`, or nullptr when none. Valid while its provider lives: do not keep it across frames.
    template <class T> T* Get() const {
        const auto it = m_byType.find(std::type_index(typeid(T)));
        return it == m_byType.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::map<std::type_index, void*> m_byType;
};

} // namespace engine
