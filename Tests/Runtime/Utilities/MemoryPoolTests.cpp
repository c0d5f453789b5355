/*
 * Tests MemoryPool, which cuts equal blocks out of larger bubbles and keeps free blocks in a
 * linked list stored in the blocks themselves. Allocate takes the head of that list and adds a
 * bubble when it is empty; Deallocate puts a block back at the head. The tests fix the sizes
 * derived from the constructor arguments, the order of reuse, and the cases in which Allocate
 * answers null.
 */
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{
TEST(MemoryPool, OneBubbleHoldsBubbleSizeOverBlockSizeBlocks)
{
    MemoryPool pool(true, "mempoolalloc", 20, 0x8000, kMemPoolAlloc);
    // 0x8000 is 32768, and 32768 / 20 is 1638 with 8 bytes left over.
    EXPECT_EQ(pool.GetBlocksPerBubble(), 1638);
    std::set<char*> blocks;
    for (int i = 0; i < 1638; ++i)
        blocks.insert(static_cast<char*>(pool.Allocate(20)));
    EXPECT_EQ(blocks.size(), 1638u);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    // Blocks follow each other in address order, 20 bytes apart.
    EXPECT_EQ(*blocks.rbegin() - *blocks.begin(), 1637 * 20);
    pool.Allocate(20);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
}

TEST(MemoryPool, TheMostRecentlyFreedBlockComesBackFirst)
{
    MemoryPool pool(false, "test", 32, 1024, kMemPoolAlloc);
    void* a = pool.Allocate(32);
    void* b = pool.Allocate(32);
    void* c = pool.Allocate(32);
    pool.Deallocate(a);
    pool.Deallocate(c);
    // Freeing null is ignored; it must not become the head of the free list.
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(32), c);
    EXPECT_EQ(pool.Allocate(32), a);
    // b was never freed, so a fresh block has to come here.
    EXPECT_NE(pool.Allocate(32), b);
}

TEST(MemoryPool, ALargerRequestIsRefusedWithoutTouchingTheFreeList)
{
    LogCapture capture;
    MemoryPool pool(false, "test", 16, 1024, kMemPoolAlloc);
    void* block = pool.Allocate(16);
    pool.Deallocate(block);
    EXPECT_EQ(pool.Allocate(17), nullptr);
    EXPECT_TRUE(capture.Contains("requested larger amount than block size! requested: 17, "
                                 "blocksize: 16"));
    // The block freed before the refused request is still at the head.
    EXPECT_EQ(pool.Allocate(16), block);
}

TEST(MemoryPool, DeallocateAllReturnsEveryBubble)
{
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemPoolAlloc);
    // Measured before the pool exists, so the later comparison also covers what the pool allocates
    // for its own bookkeeping.
    const size_t before = heap->GetAllocatedMemorySize();
    MemoryPool pool(false, "test", 24, 240, kMemPoolAlloc);
    for (int i = 0; i < 25; ++i)
        pool.Allocate(24);
    // 240 / 24 gives 10 blocks to a bubble, so 25 blocks take three.
    EXPECT_EQ(pool.GetBubbleCount(), 3u);
    EXPECT_GT(heap->GetAllocatedMemorySize(), before);
    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_EQ(heap->GetAllocatedMemorySize(), before); // the bubble array is released too
    EXPECT_NE(pool.Allocate(24), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, EveryBlockHoldsAPointer)
{
    // A literal minimum of 4 bytes would let the 8-byte free-list link spill into the next block.
    MemoryPool pool(false, "test", 4, 64, kMemPoolAlloc);
    EXPECT_EQ(pool.GetBlockSize(), static_cast<int>(sizeof(void*)));
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
    {
        blocks.push_back(pool.Allocate(4));
        // Fills the whole block. If blocks were closer together than a pointer's size, this would
        // overwrite the link in the next free block and the following Allocate would return
        // garbage.
        memset(blocks.back(), 0xFF, sizeof(void*));
    }
    for (void* block : blocks)
        pool.Deallocate(block);
    // The blocks were freed from 0 to 7, so they come back from 7 to 0.
    for (int i = 7; i >= 0; --i)
        EXPECT_EQ(pool.Allocate(4), blocks[i]);
}

TEST(MemoryPool, ABubbleSmallerThanABlockStillHoldsOne)
{
    MemoryPool pool(false, "test", 100, 10, kMemPoolAlloc);
    // 10 / 100 is 0, which is raised to 1 so that a new bubble always provides a block.
    EXPECT_EQ(pool.GetBlocksPerBubble(), 1);
    void* first = pool.Allocate(100);
    void* second = pool.Allocate(100);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
}

TEST(MemoryPool, NoNewBubbleWhileAllocationIsNotAllowed)
{
    MemoryPool pool(false, "test", 16, 32, kMemPoolAlloc);
    pool.SetAllocationAllowed(false);
    // The pool starts without a bubble, so the first request already needs one and is refused.
    EXPECT_EQ(pool.Allocate(16), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    pool.SetAllocationAllowed(true);
    EXPECT_NE(pool.Allocate(16), nullptr);
}
} // namespace
