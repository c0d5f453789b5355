/*
 * Checks a stack allocator that hands out memory upwards from one 1024-byte block and goes to the
 * heap when a request does not fit. Each allocation has a header in front that links to the
 * previous one, so freeing the top also pops entries below it that were freed earlier. The tests
 * follow the top through GetLastAllocation and GetFreePointer, and watch heap use through the
 * overflow label. Freeing everything must bring the free pointer back to the start of the block.
 */
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
const size_t kHeader = sizeof(StackAllocator::Header);

class StackAllocatorTest : public ::testing::Test
{
protected:
    // Tells block memory from overflow memory; Contains cannot, as it accepts both.
    bool InBlock(const void* ptr) const
    {
        const char* address = static_cast<const char*>(ptr);
        return address >= stack.GetBlock() && address < stack.GetBlock() + 1024;
    }
    // Compared with an earlier reading, as other users of the label may hold memory.
    size_t OverflowBytes() const
    {
        return GetMemoryManager().GetAllocator(kMemTempOverflow)->GetAllocatedMemorySize();
    }

    StackAllocator stack{1024, "test stack"};
};

TEST_F(StackAllocatorTest, HeaderIsThreeWords)
{
    EXPECT_EQ(kHeader, 24u);
    EXPECT_EQ(stack.GetReservedSizeTotal(), 1024u);
}

TEST_F(StackAllocatorTest, AllocatesUpwardsAndFreesInReverse)
{
    char* a = static_cast<char*>(stack.Allocate(40, 16));
    char* b = static_cast<char*>(stack.Allocate(8, 16));
    EXPECT_EQ(a, stack.GetBlock() + 32); // header space 24 rounded up to 32
    // In numbers, a is at offset 32 and b at 32 + 48 + 32 = 112.
    EXPECT_EQ(b, a + 48 + 32);           // a ends at 40, rounded up to 48
    // The header sits directly before the data, so any padding lies in front of the header.
    const StackAllocator::Header* header = reinterpret_cast<const StackAllocator::Header*>(b) - 1;
    EXPECT_EQ(header->previous, a);
    // Marks where the allocation's space starts, padding included, 8 bytes before the header here.
    EXPECT_EQ(header->begin, a + 48);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 48u);
    // Counts the headers alone, 48 bytes, not the padding.
    EXPECT_EQ(stack.GetBookKeepingMemorySize(), 2 * kHeader);

    stack.Deallocate(b);
    EXPECT_EQ(stack.GetLastAllocation(), a);
    stack.Deallocate(a);
    EXPECT_EQ(stack.GetLastAllocation(), nullptr);
    EXPECT_EQ(stack.GetFreePointer(), stack.GetBlock());
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), 48u);
}

TEST_F(StackAllocatorTest, OutOfOrderFreeWaitsForTheAllocationsAbove)
{
    void* a = stack.Allocate(16, 16);
    void* b = stack.Allocate(16, 16);
    // Only marked as freed: b still lies above it, so the top cannot move yet.
    stack.Deallocate(a);
    EXPECT_EQ(stack.GetLastAllocation(), b);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 16u); // a is no longer counted
    EXPECT_EQ(stack.GetNumberOfAllocations(), 1u);
    // Pops b and then a, which was waiting below.
    stack.Deallocate(b);
    EXPECT_EQ(stack.GetLastAllocation(), nullptr);
    EXPECT_EQ(stack.GetFreePointer(), stack.GetBlock());
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0u);
}

TEST_F(StackAllocatorTest, AlignsToAtLeastEightBytes)
{
    for (int align : {1, 4, 8, 16, 64, 256})
    {
        // An odd 3 bytes move the free pointer off alignment, so the next allocation has to
        // correct it.
        void* small = stack.Allocate(3, 4);
        char* data = static_cast<char*>(stack.Allocate(5, align));
        const size_t expected = align < 8 ? 8 : static_cast<size_t>(align);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % expected, 0u) << align;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data - kHeader) % 8, 0u) << align;
        stack.Deallocate(data);
        stack.Deallocate(small);
    }
    EXPECT_EQ(stack.GetFreePointer(), stack.GetBlock());
}

TEST_F(StackAllocatorTest, OverflowGoesToTheHeapUntilFreed)
{
    const size_t overflowBefore = OverflowBytes();
    void* inBlock = stack.Allocate(500, 16);
    char* overflow = static_cast<char*>(stack.Allocate(600, 16)); // 500 + 600 > 1024
    ASSERT_NE(overflow, nullptr);
    EXPECT_FALSE(InBlock(overflow));
    EXPECT_TRUE(stack.Contains(overflow));
    // 32 bytes of header space plus 600 make 632, rounded up to 640.
    EXPECT_EQ(OverflowBytes(), overflowBefore + 640); // header space and size, rounded to 16
    memset(overflow, 1, 600);

    void* afterOverflow = stack.Allocate(8, 16); // would fit, but the free pointer is outside
    EXPECT_FALSE(InBlock(afterOverflow));
    stack.Deallocate(afterOverflow);
    // With both heap allocations gone, the top is the one in the block again, so the next request
    // can use the block.
    stack.Deallocate(overflow);
    EXPECT_FALSE(stack.Contains(overflow));
    EXPECT_EQ(OverflowBytes(), overflowBefore);

    void* backInBlock = stack.Allocate(8, 16);
    EXPECT_TRUE(InBlock(backInBlock));
    stack.Deallocate(backInBlock);
    stack.Deallocate(inBlock);
}

TEST_F(StackAllocatorTest, AnAllocationExactlyFillingTheRestOverflows)
{
    // The total must be less than the bytes left: 992 + 32 leaves nothing over.
    void* exact = stack.Allocate(1024 - 32, 16);
    EXPECT_FALSE(InBlock(exact));
    stack.Deallocate(exact);
    // 976 + 32 = 1008 is below 1024, so this one stays.
    void* fits = stack.Allocate(1024 - 48, 16);
    EXPECT_TRUE(InBlock(fits));
    stack.Deallocate(fits);
}

TEST_F(StackAllocatorTest, ContainsTheBlockAndLiveHeapAllocations)
{
    // An empty stack contains nothing, not even the start of its own block.
    EXPECT_FALSE(stack.Contains(stack.GetBlock())); // nothing allocated yet
    void* a = stack.Allocate(16, 16);
    EXPECT_TRUE(stack.Contains(stack.GetBlock() + 1000)); // anywhere in the block
    int onTheStack = 0;
    EXPECT_FALSE(stack.Contains(&onTheStack));
    stack.Deallocate(a);
}

TEST_F(StackAllocatorTest, GrowsTheLastAllocationInPlaceWhileThereIsRoom)
{
    char* a = static_cast<char*>(stack.Allocate(16, 16));
    strcpy(a, "kept");
    EXPECT_EQ(stack.Reallocate(a, 496, 16), a);
    EXPECT_EQ(stack.GetPtrSize(a), 496u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 496u);
    // 991 + 32 = 1023, one less than the block size, the largest that still fits.
    EXPECT_EQ(stack.Reallocate(a, 1024 - 32 - 1, 16), a); // up to the last byte of the block
    // Too large for the block, so the contents move to the heap and the old place must be given
    // up; the free pointer check at the end depends on that.
    char* moved = static_cast<char*>(stack.Reallocate(a, 2000, 16));
    EXPECT_NE(moved, a);
    EXPECT_FALSE(InBlock(moved));
    EXPECT_STREQ(moved, "kept");
    EXPECT_EQ(stack.GetLastAllocation(), moved);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 2000u);
    stack.Deallocate(moved);
    EXPECT_EQ(stack.GetFreePointer(), stack.GetBlock());
}

TEST_F(StackAllocatorTest, GrowingAnAllocationBelowTheTopCopiesIt)
{
    char* a = static_cast<char*>(stack.Allocate(16, 16));
    strcpy(a, "below");
    void* b = stack.Allocate(16, 16);
    // b lies directly above a, so growing means a copy on top. The old a is left as a freed entry.
    char* grown = static_cast<char*>(stack.Reallocate(a, 64, 16));
    EXPECT_NE(grown, a);
    EXPECT_STREQ(grown, "below");
    EXPECT_EQ(stack.GetLastAllocation(), grown);
    stack.Deallocate(grown);
    stack.Deallocate(b);
    // Freeing b also pops the old a, which shows that the copy released it.
    EXPECT_EQ(stack.GetLastAllocation(), nullptr);
}

TEST_F(StackAllocatorTest, ResizingAHeapAllocationBelowTheTopRelinksTheStack)
{
    const size_t overflowBefore = OverflowBytes();
    char* big = static_cast<char*>(stack.Allocate(2000, 16));
    strcpy(big, "on the heap");
    // Lands above big, and its header points back to it.
    char* above = static_cast<char*>(stack.Allocate(32, 16));
    char* resized = static_cast<char*>(stack.Reallocate(big, 100000, 16));
    ASSERT_NE(resized, nullptr);
    EXPECT_STREQ(resized, "on the heap");
    EXPECT_TRUE(stack.Contains(resized));
    // If resizing gives the block a new address, the link in the header above must follow, or
    // freeing the top would step back to stale memory.
    EXPECT_EQ(reinterpret_cast<StackAllocator::Header*>(above)[-1].previous, resized);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 100000u + 32);

    stack.Deallocate(above);
    EXPECT_EQ(stack.GetLastAllocation(), resized);
    stack.Deallocate(resized);
    EXPECT_EQ(stack.GetLastAllocation(), nullptr);
    EXPECT_EQ(OverflowBytes(), overflowBefore);
}
} // namespace
