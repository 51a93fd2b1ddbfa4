#include "server/enet_memory.h"

#include <enet/enet.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>

namespace server {
namespace {

constexpr unsigned kMinShift = 6; // 64 bytes: a cache line, and above malloc's alignment
constexpr size_t kClasses = 6;    // 64 to 2048 bytes
static_assert(EnetMemory::kMaxPooledBytes == size_t(1) << (kMinShift + kClasses - 1));
// Address space per class, reserved but touched only as blocks are carved: far above what 4,000 busy peers
// hold at once. A class that runs out goes on in malloc.
constexpr size_t kRegionBytes = size_t(64) << 20;

struct FreeBlock {
    FreeBlock* next;
};

/// Free blocks by class; the tails make handing a whole list over one step.
struct Lists {
    std::array<FreeBlock*, kClasses> head{};
    std::array<FreeBlock*, kClasses> tail{};

    void Push(size_t c, FreeBlock* block) {
        block->next = head[c];
        head[c] = block;
        if (!tail[c]) {
            tail[c] = block;
        }
    }
    FreeBlock* Pop(size_t c) {
        FreeBlock* block = head[c];
        if (block) {
            head[c] = block->next;
            if (!head[c]) {
                tail[c] = nullptr;
            }
        }
        return block;
    }
    /// Moves every block of `from` here.
    void Take(Lists& from) {
        for (size_t c = 0; c < kClasses; ++c) {
            if (!from.head[c]) {
                continue;
            }
            from.tail[c]->next = head[c];
            if (!tail[c]) {
                tail[c] = from.tail[c];
            }
            head[c] = from.head[c];
            from.head[c] = from.tail[c] = nullptr;
        }
    }
};

std::atomic<uint8_t*> g_base{nullptr};
std::array<std::atomic<size_t>, kClasses> g_carved{};
// Blocks freed outside a scope, or left by a scope that ended, for the next scope to take.
std::mutex g_spareMutex;
Lists g_spare;

thread_local int t_depth = 0;
thread_local Lists t_lists;

size_t ClassOf(size_t bytes) {
    return bytes <= (size_t(1) << kMinShift) ? 0 : size_t(std::bit_width(bytes - 1)) - kMinShift;
}

void* ENET_CALLBACK EnetMalloc(size_t bytes) {
    return EnetMemory::Allocate(bytes);
}

void ENET_CALLBACK EnetFree(void* block) {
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
        const std::lock_guard lock(g_spareMutex);
        t_lists.Take(g_spare);
    }
}

EnetMemory::Scope::~Scope() {
    if (--t_depth == 0) {
        const std::lock_guard lock(g_spareMutex);
        g_spare.Take(t_lists);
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
    if (FreeBlock* block = t_lists.Pop(c)) {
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
    auto* free = static_cast<FreeBlock*>(block);
    if (t_depth > 0) {
        t_lists.Push(c, free);
        return;
    }
    const std::lock_guard lock(g_spareMutex);
    g_spare.Push(c, free);
}

} // namespace server
