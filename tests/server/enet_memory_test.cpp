// ENet's pooled allocations: blocks come back by size class, only inside a scope, and any thread may free them.
#include "server/enet_memory.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using server::EnetMemory;

TEST(EnetMemory, AScopeReusesFreedBlocksOfTheSameClassOnly) {
    ASSERT_TRUE(EnetMemory::Install());
    const EnetMemory::Scope pooled;
    void* small = EnetMemory::Allocate(100);
    ASSERT_TRUE(EnetMemory::Pooled(small));
    EnetMemory::Free(small);
    void* other = EnetMemory::Allocate(300); // another class: not the block just freed
    EXPECT_NE(other, small);
    EXPECT_EQ(EnetMemory::Allocate(128), small); // 100 and 128 share a class
    EnetMemory::Free(other);
    EnetMemory::Free(small);

    void* large = EnetMemory::Allocate(EnetMemory::kMaxPooledBytes + 1);
    EXPECT_FALSE(EnetMemory::Pooled(large));
    EnetMemory::Free(large);
}

TEST(EnetMemory, OutsideAScopeItIsMallocAndABlockFreedThereComesBackToTheNextScope) {
    ASSERT_TRUE(EnetMemory::Install());
    void* plain = EnetMemory::Allocate(64);
    EXPECT_FALSE(EnetMemory::Pooled(plain));
    EnetMemory::Free(plain);

    void* block = nullptr;
    {
        const EnetMemory::Scope pooled;
        block = EnetMemory::Allocate(2000);
        ASSERT_TRUE(EnetMemory::Pooled(block));
    }
    // Freed by a thread in no scope: kept for whichever scope comes next.
    std::thread([block] { EnetMemory::Free(block); }).join();
    std::thread([block] {
        const EnetMemory::Scope pooled;
        EXPECT_EQ(EnetMemory::Allocate(2048), block);
        EnetMemory::Free(block);
    }).join();
}

} // namespace
