#include "server/enet_memory.h"

#include <enet/enet.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <vector>

namespace server {
namespace {

constexpr unsigned kMinShift = 6; // 64 bytes: a cache line, and above malloc's alignment
constexpr size_t kClasses = 6;    // 64 to 2048 bytes
static_assert(EnetMemory::kMaxPooledBytes == size_t(1) << (kMinShift + kClasses - 1));
// Address space per class, reserved but touched only as blocks are carved: far above what 4,000 busy peers
// hold at once. A class that runs out goes on in malloc.
constexpr size_t kRegionBytes = size_t(64) << 20;

/// Free blocks by class, as stacks of addresses: taking one reads only the stack's top, never the block, which
/// has mostly gone cold since it was freed (a tick walks far more than the cache holds).
struct Lists {
    std::array<std::vector<void*>, kClasses> free;

    /// Moves every block of `from` here.
    void Take(Lists& from) {
        for (size_t c = 0; c < kClasses; ++c) {
            if (free[c].empty()) {
                free[c].swap(from.free[c]);
            } else {
                free[c].insert(free[c].end(), from.free[c].begin(), from.free[c].end());
                from.free[c].clear();
            }
        }
    }
};

std::atomic<uint8_t*> g_base{nullptr};
std::array<std::atomic<size_t>, kClasses> g_carved{};
// Blocks freed outside a scope, or left by a scope that ended, for the next scope to take. Never destroyed, so a
// free during the process's exit still finds it.
struct Spare {
    std::mutex mutex;
    Lists lists;
};
Spare& TheSpare() {
    static Spare* spare = new Spare;
    return *spare;
}

thread_local int t_depth = 0;
thread_local Lists t_lists;

size_t ClassOf(size_t bytes) {
    return bytes <= (size_t(1) << kMinShift) ? 0 : size_t(std::bit_width(bytes - 1)) - kMinShift;
}

void* ENET_CALLBACK EnetMalloc(size_t bytes) noexcept {
    return EnetMemory::Allocate(bytes);
}

void ENET_CALLBACK EnetFree(void* block) noexcept {
    EnetMemory::Free(block);
}

} // namespace

bool EnetMemory::Install() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        void* range = mmap(nullptr, kClasses * kRegionBytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // Without the range every allocation simply goes to malloc.
        if (range != MAP_FAILED) {
            g_base.store(static_cast<uint8_t*>(range), std::memory_order_release);
        }
        ENetCallbacks callbacks{};
        callbacks.malloc = EnetMalloc;
        callbacks.free = EnetFree;
        ok = enet_initialize_with_callbacks(ENET_VERSION, &callbacks) == 0;
    });
    return ok;
}

EnetMemory::Scope::Scope() {
    if (t_depth++ == 0) {
        Spare& spare = TheSpare();
        const std::lock_guard lock(spare.mutex);
        t_lists.Take(spare.lists);
    }
}

EnetMemory::Scope::~Scope() {
    if (--t_depth == 0) {
        Spare& spare = TheSpare();
        const std::lock_guard lock(spare.mutex);
        spare.lists.Take(t_lists);
    }
}

bool EnetMemory::Pooled(const void* block) {
    const uint8_t* base = g_base.load(std::memory_order_acquire);
    const auto* at = static_cast<const uint8_t*>(block);
    return base && at >= base && at < base + kClasses * kRegionBytes;
}

void* EnetMemory::Allocate(size_t bytes) {
    uint8_t* base = g_base.load(std::memory_order_acquire);
    if (t_depth == 0 || !base || bytes > kMaxPooledBytes) {
        return std::malloc(bytes);
    }
    const size_t c = ClassOf(bytes);
    if (std::vector<void*>& free = t_lists.free[c]; !free.empty()) {
        void* block = free.back();
        free.pop_back();
        return block;
    }
    const size_t blockBytes = size_t(1) << (kMinShift + c);
    const size_t offset = g_carved[c].fetch_add(blockBytes, std::memory_order_relaxed);
    if (offset + blockBytes > kRegionBytes) {
        return std::malloc(bytes);
    }
    return base + c * kRegionBytes + offset;
}

void EnetMemory::Free(void* block) {
    if (!Pooled(block)) {
        std::free(block);
        return;
    }
    const size_t offset = size_t(static_cast<uint8_t*>(block) - g_base.load(std::memory_order_relaxed));
    const size_t c = offset / kRegionBytes;
    if (t_depth > 0) {
        t_lists.free[c].push_back(block);
        return;
    }
    Spare& spare = TheSpare();
    const std::lock_guard lock(spare.mutex);
    spare.lists.free[c].push_back(block);
}

} // namespace server
