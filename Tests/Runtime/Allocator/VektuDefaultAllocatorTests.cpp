/*
 * Tests the default allocator's block layout, byte counts, pointer lookup, reallocation and use
 * from several threads. Most tests run on a scripted heap: AllocateAt() sets the arena offset of
 * the next block, so the test knows the raw address and can work out padding, data address and
 * bookkeeping in advance. The scripted heap keeps its state in statics, which SetUp() resets
 * before each test, because each fixture has its own allocator but shares the arena. The last test
 * uses LowLevelAllocator instead and checks that four threads leave nothing behind.
 */
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/VektuDefaultAllocator.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
// A low-level layer that hands out chosen places of one arena, so that a block's padding and the
// tree nodes it needs are fixed by the test. The arena's 64 KiB alignment keeps all of it in one
// level-2 node of the page tree.
struct ScriptedLowLevel
{
    alignas(65536) static char arena[65536];
    // Stays put between calls: two blocks that live at once need different offsets, or the second
    // lands on the first.
    static size_t nextOffset;
    static bool fail;
    static size_t lastRequest;
    static int calls;

    static void Reset()
    {
        memset(arena, 0xAB, sizeof(arena));
        nextOffset = 0;
        fail = false;
        lastRequest = 0;
        calls = 0;
    }
    static void* Malloc(size_t size)
    {
        ++calls;
        lastRequest = size;
        return fail ? nullptr : arena + nextOffset;
    }
    // Moves the block to the next offset as the system heap would: bytes keep their offsets.
    static void* Realloc(void* ptr, size_t size)
    {
        ++calls;
        lastRequest = size;
        if (fail)
            return nullptr;
        // Source and target may overlap or be the same place, as when nextOffset has not changed,
        // hence memmove. It copies the new size, not the old one, so both ranges must fit in the
        // arena.
        memmove(arena + nextOffset, ptr, size);
        return arena + nextOffset;
    }
    // Nothing is released or overwritten, so a test may still pass a freed block's address to
    // Contains().
    static void Free(void*) {}
};
// The definition must repeat the alignas of the declaration.
alignas(65536) char ScriptedLowLevel::arena[65536];
size_t ScriptedLowLevel::nextOffset;
bool ScriptedLowLevel::fail;
size_t ScriptedLowLevel::lastRequest;
int ScriptedLowLevel::calls;

typedef VektuDefaultAllocator<ScriptedLowLevel> ScriptedAllocator;

class VektuDefaultAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptedLowLevel::Reset(); }

    char* At(size_t offset) { return ScriptedLowLevel::arena + offset; }
    void* AllocateAt(size_t offset, size_t size, int align)
    {
        ScriptedLowLevel::nextOffset = offset;
        return allocator.Allocate(size, align);
    }

    ScriptedAllocator allocator{"test"};
};

struct LayoutCase
{
    const char* name;
    int align;
    size_t rawOffset;
    size_t padding;
};

TEST_F(VektuDefaultAllocatorTest, BlockLayout)
{
    // The data address is the first multiple of the alignment at or after raw + 16, and the
    // padding is what that skips. For 64 at offset 16: 16 + 16 = 32, rounded up to 64, so the
    // padding is 32. For 16 at offset 8: 24 goes up to 32, so it is 8.
    const LayoutCase cases[] = {
        {"16 at a 16-aligned block", 16, 0, 0},
        {"4 at a 16-aligned block", 4, 0, 0},
        {"1", 1, 0, 0},
        {"32 at a 32-aligned block", 32, 0, 16},
        {"32 at a block 16 past 32", 32, 16, 0},
        {"64 at a block 16 past 64", 64, 16, 32},
        {"16 at an 8-aligned block", 16, 8, 8},
        {"not a power of two rounds up", 24, 0, 16},
    };
    size_t offset = 1024; // room before every block to see that nothing is written there
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t alignment = c.align == 24 ? 32 : static_cast<size_t>(c.align);
        char* raw = At(offset + c.rawOffset);
        char* data = static_cast<char*>(AllocateAt(offset + c.rawOffset, 100, c.align));
        ASSERT_EQ(data, raw + c.padding + 16);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % alignment, 0u);
        // Enough for the worst case: 16 bytes of header plus up to alignment - 1 of padding. At
        // alignment 32 that is 100 + 16 + 31 = 147.
        EXPECT_EQ(ScriptedLowLevel::lastRequest, 100 + alignment + 15);

        const AllocationHeader* header = AllocationHeader::Of(data);
        EXPECT_EQ(header->GetSize(), 100u);
        EXPECT_EQ(header->HasPadding(), c.padding != 0);
        EXPECT_EQ(header->GetPadding(), c.padding);
        EXPECT_EQ(header->GetAlignment(), alignment);
        EXPECT_EQ(header->allocatorIdentifier, allocator.GetAllocatorIdentifier());
        EXPECT_TRUE(header->HasMagic());
        if (c.padding == 0)
        {
            // No padding length is written: the bytes before the block stay as they were.
            EXPECT_EQ(static_cast<unsigned char>(raw[-1]), 0xAB);
            EXPECT_EQ(static_cast<unsigned char>(raw[-2]), 0xAB);
        }
        EXPECT_TRUE(allocator.Contains(data));
        EXPECT_EQ(allocator.GetPtrSize(data), 100u);
        allocator.Deallocate(data);
        EXPECT_FALSE(allocator.Contains(data));
        offset += 1024;
    }
}

TEST_F(VektuDefaultAllocatorTest, CountsAllocatedPeakAndLiveBlocks)
{
    void* a = AllocateAt(0, 100, 16);
    void* b = AllocateAt(1024, 50, 16);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 150u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 2u);
    allocator.Deallocate(a);
    void* c = AllocateAt(2048, 20, 16);
    // 150 - 100 + 20 = 70; the peak stays at 150 because the later total never passes it.
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 70u);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 150u);
    EXPECT_EQ(allocator.GetAllocatorSizeTotalUsed(), 70u + allocator.GetBookKeepingMemorySize());
    allocator.Deallocate(b);
    allocator.Deallocate(c);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), 0u);
}

TEST_F(VektuDefaultAllocatorTest, TheLastBlockOfAnEightKiBRangeReleasesItsLeaf)
{
    void* keeper = AllocateAt(0, 64, 16);
    const size_t withOneBlock = allocator.GetBookKeepingMemorySize();
    // Offset 8192 starts the next 8 KiB range, so this block needs a leaf of its own while the
    // upper nodes are shared with keeper.
    void* lonely = AllocateAt(8192, 64, 16);
    const size_t perBlock = 16 + 15;
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(),
              withOneBlock + perBlock + sizeof(PageBitTree::LeafNode));

    allocator.Deallocate(lonely);
    EXPECT_FALSE(allocator.Contains(lonely));
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), withOneBlock);
    EXPECT_TRUE(allocator.Contains(keeper));
    allocator.Deallocate(keeper);
}

TEST_F(VektuDefaultAllocatorTest, RefusesWithoutAskingTheSystemHeap)
{
    // SIZE_MAX - 64 plus the 31 bytes of overhead does not wrap around, so it is the header's size
    // limit that has to refuse it.
    const struct
    {
        const char* name;
        size_t size;
        int align;
    } cases[] = {
        {"nothing", 0, 16},
        {"alignment beyond the header's reach", 64, 1 << 16},
        {"size beyond the header's reach", SIZE_MAX - 64, 16},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AllocateAt(0, c.size, c.align), nullptr) << c.name;
        EXPECT_EQ(ScriptedLowLevel::calls, 0) << c.name;
    }
    ScriptedLowLevel::fail = true;
    EXPECT_EQ(AllocateAt(0, 64, 16), nullptr);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

TEST_F(VektuDefaultAllocatorTest, ForeignPointersAreNeitherClaimedNorFreed)
{
    void* own = AllocateAt(0, 64, 16);
    int onTheStack = 0;
    // Three ways to be foreign: an unused address in the same 8 KiB range as own, so its leaf
    // exists but holds no such block; memory outside the arena; and an address inside own's data
    // that is not its start.
    for (void* foreign : {static_cast<void*>(At(4096 + 16)), static_cast<void*>(&onTheStack),
                          static_cast<void*>(static_cast<char*>(own) + 16)})
    {
        EXPECT_FALSE(allocator.Contains(foreign));
        EXPECT_FALSE(allocator.TryDeallocate(foreign));
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    allocator.Deallocate(own);
}

TEST_F(VektuDefaultAllocatorTest, ReallocateInPlaceKeepsTheData)
{
    char* data = static_cast<char*>(AllocateAt(0, 32, 16));
    memcpy(data, "0123456789abcdef0123456789abcde", 32);
    char* grown = static_cast<char*>(allocator.Reallocate(data, 200, 16));
    // The next offset is still 0, so the scripted Realloc gives back the same block.
    ASSERT_EQ(grown, data);
    EXPECT_STREQ(grown, "0123456789abcdef0123456789abcde");
    EXPECT_EQ(allocator.GetPtrSize(grown), 200u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 200u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    allocator.Deallocate(grown);
}

TEST_F(VektuDefaultAllocatorTest, ReallocateMovesTheDataWhenThePaddingChanges)
{
    char* data = static_cast<char*>(AllocateAt(0, 48, 32)); // padding 16
    ASSERT_EQ(AllocationHeader::Of(data)->GetPadding(), 16u);
    memcpy(data, "moved with its block, then to its new padding offset", 48);
    // The scripted Realloc puts the data at 4112 + 32 = 4144, its old offset in the block, but the
    // aligned address is now 4128. The 40 bytes have to be shifted down by 16, and the two ranges
    // overlap.
    ScriptedLowLevel::nextOffset = 4096 + 16; // padding 0 there
    char* moved = static_cast<char*>(allocator.Reallocate(data, 40, 32));
    ASSERT_EQ(moved, At(4096 + 32));
    EXPECT_EQ(memcmp(moved, "moved with its block, then to its new pa", 40), 0);
    EXPECT_EQ(AllocationHeader::Of(moved)->GetPadding(), 0u);
    EXPECT_FALSE(allocator.Contains(data));
    EXPECT_TRUE(allocator.Contains(moved));
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 40u);
    allocator.Deallocate(moved);
}

TEST_F(VektuDefaultAllocatorTest, FailedReallocateKeepsTheOldBlock)
{
    char* data = static_cast<char*>(AllocateAt(0, 16, 16));
    memcpy(data, "still here", 11);
    ScriptedLowLevel::fail = true;
    // After a null result the caller still owns data, so it must stay registered, readable and
    // counted at its old size.
    EXPECT_EQ(allocator.Reallocate(data, 1000, 16), nullptr);
    EXPECT_TRUE(allocator.Contains(data));
    EXPECT_STREQ(data, "still here");
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 16u);
    ScriptedLowLevel::fail = false;
    allocator.Deallocate(data);
}

TEST_F(VektuDefaultAllocatorTest, ReallocateToAnotherAlignmentCopiesIntoANewBlock)
{
    char* data = static_cast<char*>(AllocateAt(16, 64, 64)); // padding 32
    memcpy(data, "aligned anew", 13);
    ScriptedLowLevel::nextOffset = 8192;
    char* moved = static_cast<char*>(allocator.Reallocate(data, 32, 16));
    ASSERT_EQ(moved, At(8192 + 16));
    EXPECT_STREQ(moved, "aligned anew");
    EXPECT_FALSE(allocator.Contains(data));
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    allocator.Deallocate(moved);
}

TEST(VektuDefaultAllocator, ThreadsShareOneAllocator)
{
    VektuDefaultAllocator<LowLevelAllocator> allocator("shared");
    // Runs in each thread with its own blocks vector, so only the allocator is shared. A failed
    // ASSERT returns from this lambda alone and leaves the other threads running.
    auto work = [&allocator](int seed)
    {
        std::vector<void*> blocks;
        for (int round = 0; round < 200; ++round)
        {
            for (int i = 0; i < 50; ++i)
            {
                const size_t size = 8 + static_cast<size_t>((seed * 31 + i * 17 + round) % 300);
                void* block = allocator.Allocate(size, 16);
                ASSERT_NE(block, nullptr);
                memset(block, seed, size);
                blocks.push_back(block);
            }
            for (void* block : blocks)
            {
                ASSERT_TRUE(allocator.Contains(block));
                ASSERT_TRUE(allocator.TryDeallocate(block));
            }
            blocks.clear();
        }
    };
    std::vector<std::thread> threads;
    for (int seed = 1; seed <= 4; ++seed)
        threads.emplace_back(work, seed);
    // All threads have to be joined before the totals are read and before the allocator they refer
    // to goes out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), 0u);
}
} // namespace
