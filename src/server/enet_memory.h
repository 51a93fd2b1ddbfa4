#pragma once

#include <cstddef>

namespace server {

/// ENet's own allocations (a packet and its bytes per message in and out, a command per message per peer, an
/// acknowledgement per reliable one) from free lists by size class rather than malloc, on the threads that ask
/// for it. A block of a class is its size rounded up to a power of two from 64 to 2048 bytes; larger ones, and
/// every allocation of a thread outside a Scope, go to malloc. Pooled blocks come from one reserved range of
/// address space, so a free tells them apart by address alone and any thread may free any block.
class EnetMemory {
public:
    /// Makes ENet allocate through here, and initialises ENet; false when ENet cannot be. Once per process is
    /// enough, before or after other ENet users started: what malloc gave them still goes back to free.
    static bool Install();

    /// While one lives, ENet's small allocations on the calling thread come from its free lists. Scopes nest.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    /// The largest block a free list holds.
    static constexpr size_t kMaxPooledBytes = 2048;

    /// The block came from a free list's range rather than malloc.
    static bool Pooled(const void* block);

    /// ENet's malloc and free; exposed for tests, which call them as ENet would.
    static void* Allocate(size_t bytes);
    static void Free(void* block);
};

} // namespace server
