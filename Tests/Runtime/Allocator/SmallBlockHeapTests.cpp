/*
 * Checks the heap that carves small blocks out of aligned chunks, mostly through
 * VektuDefaultAllocator and in one test on SmallBlockHeap directly. Requests above kMaxSize or
 * above 16-byte alignment must bypass the chunks, while both kinds share the same counters and the
 * same Contains and Deallocate calls. Two replacement chunk sources let the tests refuse chunks or
 * scatter their addresses. Both keep their state in static members, so a test has to set that
 * state up before use and leave it harmless afterwards.
 */
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/SmallBlockHeap.h"
#include "Runtime/Allocator/VektuDefaultAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace
{
typedef VektuDefaultAllocator<LowLevelAllocator> SystemAllocator;

const size_t kChunk = SmallBlockHeap::kChunkSize;

// The system heap below, with chunks that can be refused.
struct RefusingLowLevel : LowLevelAllocator
{
    // Static, so it outlives the test: it must be false again before blocks are expected from this
    // source.
    static bool refuseChunks;
    static int chunksAllocated;
    // Hides the base class's static function, which works because the allocator receives this
    // class as its template argument.
    static void* AllocateChunk(size_t size)
    {
        if (refuseChunks)
            return nullptr;
        // Refused requests are not counted, so the number tells how many chunks were attempted
        // with refusal off.
        ++chunksAllocated;
        return LowLevelAllocator::AllocateChunk(size);
    }
};
bool RefusingLowLevel::refuseChunks = false;
int RefusingLowLevel::chunksAllocated = 0;

// Chunks of one arena, handed out in a scrambled order, so that chunk addresses (and so their
// slots in the heap's address table) collide as often as chance has them.
struct ScrambledChunks
{
    static const size_t kCount = 1024;
    static char* arena;
    static std::vector<size_t> order;
    static size_t next;

    static void Reset()
    {
        // The arena is kept between resets; only the order in which its chunks are handed out
        // starts over.
        if (arena == nullptr)
            arena = static_cast<char*>(
                LowLevelAllocator::AllocateChunk(kCount * SmallBlockHeap::kChunkSize));
        order.resize(kCount);
        for (size_t i = 0; i < kCount; ++i)
            order[i] = i;
        // The fixed seed repeats the same order on each run with the same library, so a failure
        // can be reproduced.
        std::shuffle(order.begin(), order.end(), std::mt19937(11));
        next = 0;
    }
    static void* Allocate(size_t size)
    {
        // The index is scaled by the requested size, so requests must be for kChunkSize to stay
        // inside the arena. After 1024 chunks the source reports exhaustion with null.
        return next < kCount ? arena + order[next++] * size : nullptr;
    }
    // Freed chunks are not handed out again, so every chunk between two resets has a new address.
    static void Free(void*) {}
};
char* ScrambledChunks::arena = nullptr;
std::vector<size_t> ScrambledChunks::order;
size_t ScrambledChunks::next = 0;

// Masks off the offset within a chunk. This needs kChunk to be a power of two and chunks to start
// at a multiple of it; for other memory the result is just a rounded-down address.
char* ChunkOf(const void* ptr)
{
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(ptr) & ~(kChunk - 1));
}

struct SmallLayoutCase
{
    size_t size;
    int align;
    // Alignment the header must record, as a power of two. An odd request is rounded up: 3 becomes
    // 4, recorded as 2.
    int log2Alignment;
};

TEST(SmallBlocks, HeaderAndAlignment)
{
    SystemAllocator allocator("small");
    const SmallLayoutCase cases[] = {
        {1, 1, 0}, {7, 2, 1}, {16, 4, 2}, {17, 8, 3}, {100, 16, 4}, {496, 16, 4}, {33, 3, 2},
    };
    for (const SmallLayoutCase& c : cases)
    {
        SCOPED_TRACE(c.size);
        char* data = static_cast<char*>(allocator.Allocate(c.size, c.align));
        ASSERT_NE(data, nullptr);
        // Small blocks start on 16 bytes even when less was asked for, while the header still
        // records the requested alignment.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
        const AllocationHeader* header = AllocationHeader::Of(data);
        EXPECT_EQ(header->GetSize(), c.size);
        EXPECT_FALSE(header->HasPadding());
        EXPECT_EQ(header->GetLog2Alignment(), c.log2Alignment);
        EXPECT_EQ(header->allocatorIdentifier, allocator.GetAllocatorIdentifier());
        EXPECT_TRUE(header->HasMagic());
        EXPECT_EQ(allocator.GetPtrSize(data), c.size);
        EXPECT_EQ(ChunkOf(data), ChunkOf(data + c.size - 1)); // carved from a chunk
        // Writing all the bytes lets a block that overlaps its own header or the heap's data show
        // up in the calls that follow.
        memset(data, 0x5A, c.size);
        allocator.Deallocate(data);
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

TEST(SmallBlocks, LargeOrOverAlignedBlocksComeFromTheSystemHeap)
{
    SystemAllocator allocator("small");
    // Kept alive as a sample of chunk memory to compare the other blocks with. At exactly kMaxSize
    // it is the largest size still carved from a chunk.
    char* small = static_cast<char*>(allocator.Allocate(SmallBlockHeap::kMaxSize, 16));
    // One case is a single byte too large; the other is small enough but asks for more than
    // 16-byte alignment.
    for (const auto& [size, align] :
         {std::pair<size_t, int>{SmallBlockHeap::kMaxSize + 1, 16}, std::pair<size_t, int>{64, 32}})
    {
        char* data = static_cast<char*>(allocator.Allocate(size, align));
        ASSERT_NE(data, nullptr);
        EXPECT_NE(ChunkOf(data), ChunkOf(small)) << size << " at " << align;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % align, 0u);
        EXPECT_TRUE(allocator.Contains(data));
        allocator.Deallocate(data);
        EXPECT_FALSE(allocator.Contains(data));
    }
    allocator.Deallocate(small);
}

TEST(SmallBlocks, ContainsAnswersExactlyForLiveBlocks)
{
    SystemAllocator allocator("small");
    SystemAllocator other("other");
    char* first = static_cast<char*>(allocator.Allocate(40, 16));
    char* second = static_cast<char*>(allocator.Allocate(40, 16));
    char* freed = static_cast<char*>(allocator.Allocate(40, 16));
    // Freed before the table is built, so its address lies in a chunk in use but is not live.
    allocator.Deallocate(freed);
    char* elsewhere = static_cast<char*>(other.Allocate(40, 16));
    int onTheStack = 0;
    const struct
    {
        const char* name;
        const void* ptr;
        bool contained;
    } cases[] = {
        {"a live block", first, true},
        {"its neighbour", second, true},
        {"a freed block", freed, false},
        {"inside a block", first + 16, false},
        {"a block's header", first - 16, false},
        {"one byte in", first + 1, false},
        {"the chunk's head", ChunkOf(first), false},
        {"the end of the chunk", ChunkOf(first) + kChunk - 16, false},
        {"another allocator's block", elsewhere, false},
        {"the stack", &onTheStack, false},
        {"null", nullptr, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(allocator.Contains(c.ptr), c.contained) << c.name;
        if (!c.contained)
        {
            // Anything Contains denies must also be turned away by TryDeallocate without touching
            // the counters, which the count of 2 below confirms.
            EXPECT_FALSE(allocator.TryDeallocate(const_cast<void*>(c.ptr))) << c.name;
        }
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 2u);

    // The freed block comes back first and is live again.
    EXPECT_EQ(allocator.Allocate(33, 16), freed);
    EXPECT_TRUE(allocator.Contains(freed));
    for (char* block : {first, second, freed})
        allocator.Deallocate(block);
    other.Deallocate(elsewhere);
}

TEST(SmallBlocks, CountingMatchesSystemHeapBlocks)
{
    SystemAllocator allocator("small");
    void* small = allocator.Allocate(100, 16);
    void* tiny = allocator.Allocate(3, 4);
    void* large = allocator.Allocate(5000, 16);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 5103u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 3u);
    // Each block is expected to cost 15 bytes plus a share equal to its alignment: 31, 19 and 31,
    // together 81. What remains is put down to the tree nodes that track the large block.
    const size_t treeNodes = allocator.GetBookKeepingMemorySize() - 3 * 15 - 16 - 4 - 16;
    allocator.Deallocate(small);
    allocator.Deallocate(tiny);
    // Only the large block is left, so its 31 bytes and the unchanged tree nodes must remain.
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), treeNodes + 16 + 15);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 5103u);
    // The peak and the reserved chunk memory outlast the blocks that caused them.
    EXPECT_GE(allocator.GetReservedSizeTotal(), kChunk);
    allocator.Deallocate(large);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), 0u);
}

TEST(SmallBlocks, ReallocateInPlaceWhileTheBlockHoldsTheSize)
{
    SystemAllocator allocator("small");
    const char text[] = "kept across every move";
    const struct
    {
        const char* name;
        size_t from;
        size_t to;
        int align;
        // Staying in place takes both a size the block can hold and the alignment it was allocated
        // with. Blocks for 20 bytes hold 32, while one for 30 cannot take 33.
        bool inPlace;
    } cases[] = {
        {"grow within the block", 20, 32, 16, true},
        {"shrink", 200, 30, 16, true},
        {"to nothing", 40, 0, 16, true},
        {"grow past the block", 30, 33, 16, false},
        {"grow past the small sizes", 100, 4000, 16, false},
        {"another alignment", 40, 40, 8, false},
        {"an alignment above 16", 40, 40, 64, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        char* data = static_cast<char*>(allocator.Allocate(c.from, 16));
        // Writes no more than the old block holds. With a new size of 0 it still writes one byte,
        // which is within the 40 allocated.
        memcpy(data, text, std::min(sizeof(text), std::min(c.from, std::max<size_t>(c.to, 1))));
        char* moved = static_cast<char*>(allocator.Reallocate(data, c.to, c.align));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved == data, c.inPlace);
        // The text is 23 bytes with its terminator, so going from 20 to 32 compares 20 bytes and
        // shrinking to 0 compares none.
        const size_t kept = std::min({sizeof(text), c.from, c.to});
        EXPECT_EQ(memcmp(moved, text, kept), 0);
        // Reports the new size even when the block did not move, so a resize in place has to
        // rewrite the header; a size of 0 still leaves a live block.
        EXPECT_EQ(allocator.GetPtrSize(moved), c.to);
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), c.to);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % c.align, 0u);
        if (!c.inPlace)
        {
            EXPECT_FALSE(allocator.Contains(data));
        }
        allocator.Deallocate(moved);
        EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    }
}

TEST(SmallBlocks, ARefusedChunkFailsTheAllocationOnly)
{
    VektuDefaultAllocator<RefusingLowLevel> allocator("refusing");
    RefusingLowLevel::refuseChunks = true;
    // The very first small block needs a chunk, so refusal must give null and leave both the count
    // and the reserved size at zero.
    EXPECT_EQ(allocator.Allocate(64, 16), nullptr);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetReservedSizeTotal(), 0u);
    void* large = allocator.Allocate(SmallBlockHeap::kMaxSize + 1, 16);
    EXPECT_NE(large, nullptr); // blocks of their own need no chunk
    RefusingLowLevel::refuseChunks = false;
    void* small = allocator.Allocate(64, 16);
    ASSERT_NE(small, nullptr);
    // A full chunk of 512-byte blocks asks for a second one, which is refused.
    std::vector<void*> blocks;
    // Restarted here so that the chunk taken for the 64-byte block above does not count.
    RefusingLowLevel::chunksAllocated = 0;
    // Stops as soon as a second chunk has been granted, when that chunk still has room.
    while (RefusingLowLevel::chunksAllocated < 2)
        blocks.push_back(allocator.Allocate(SmallBlockHeap::kMaxSize, 16));
    RefusingLowLevel::refuseChunks = true;
    void* lastOfChunk = nullptr;
    // Uses up the remaining room with refusal on; null marks the point where another chunk was
    // needed.
    while ((lastOfChunk = allocator.Allocate(SmallBlockHeap::kMaxSize, 16)) != nullptr)
        blocks.push_back(lastOfChunk);
    RefusingLowLevel::refuseChunks = false;
    // Every block handed out before the failure must still be live and accepted.
    for (void* block : blocks)
        EXPECT_TRUE(allocator.TryDeallocate(block));
    allocator.Deallocate(small);
    allocator.Deallocate(large);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

// Many chunks, emptied in a scrambled order: the address table must keep finding every chunk
// that still has live blocks while the others leave it.
TEST(SmallBlocks, ChunksComeAndGoInAnyOrder)
{
    ScrambledChunks::Reset();
    // The heap takes its chunk source as a pair of functions, one to allocate and one to free.
    SmallBlockHeap heap({ScrambledChunks::Allocate, ScrambledChunks::Free});
    const size_t perChunk = 63; // 512-byte blocks
    const size_t chunkCount = 300;
    std::vector<std::vector<char*>> chunks(chunkCount);
    for (std::vector<char*>& blocks : chunks)
        for (size_t i = 0; i < perChunk; ++i)
        {
            blocks.push_back(heap.Allocate(SmallBlockHeap::kMaxSize));
            ASSERT_NE(blocks.back(), nullptr);
            // Confirms that each group of 63 blocks fills one chunk, which the later steps rely on
            // when they treat a group as a chunk.
            ASSERT_EQ(ChunkOf(blocks.back()), ChunkOf(blocks.front()));
        }
    EXPECT_GE(heap.GetReservedBytes(), chunkCount * kChunk);
    std::mt19937 random(7);
    std::shuffle(chunks.begin(), chunks.end(), random);
    for (size_t emptied = 0; emptied < chunkCount; ++emptied)
    {
        for (char* block : chunks[emptied])
        {
            // The lookup yields the owning chunk, which Deallocate needs along with the block.
            SmallBlockHeap::Chunk* chunk = heap.FindLiveBlock(block);
            ASSERT_NE(chunk, nullptr);
            heap.Deallocate(chunk, block);
            ASSERT_EQ(heap.FindLiveBlock(block), nullptr);
        }
        // One block per remaining chunk is enough, since the chunk is what the table finds. The
        // first pass probes 299 chunks, the second 298, so a lookup broken by any single removal
        // is caught at once.
        for (size_t live = emptied + 1; live < chunkCount; ++live)
        {
            ASSERT_NE(heap.FindLiveBlock(chunks[live].back()), nullptr) << emptied << " " << live;
        }
    }
    // Beyond the spares, empty chunks went back to the system.
    EXPECT_LE(heap.GetReservedBytes(), (128 + 1) * kChunk + 1024 * sizeof(void*));
}

TEST(SmallBlocks, BlocksFreedOnAnotherThread)
{
    SystemAllocator allocator("shared");
    std::vector<void*> blocks;
    // Sizes run from 8 to 407, spreading the blocks over many small sizes.
    for (int i = 0; i < 5000; ++i)
        blocks.push_back(allocator.Allocate(8 + i % 400, 16));
    // The freeing thread only reads the vector, and this thread leaves it alone until the join, so
    // the test itself needs no lock.
    std::thread freer(
        [&]
        {
            for (void* block : blocks)
                EXPECT_TRUE(allocator.TryDeallocate(block));
        });
    std::vector<void*> more;
    for (int i = 0; i < 5000; ++i)
        more.push_back(allocator.Allocate(8 + i % 400, 16));
    // The totals below are exact only once the other thread has finished its frees.
    freer.join();
    for (void* block : more)
        EXPECT_TRUE(allocator.TryDeallocate(block));
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees a chunk as one block; the heap marks what is not a live block's bytes.
TEST(SmallBlocksDeathTest, TheSanitizerSeesOverrunsAndUseAfterFree)
{
    SystemAllocator allocator("checked");
    // The statement runs in a child process, so the bad write does not harm the rest of the run.
    // Byte 20 lies past the request but within the 32 bytes the block can hold, so the heap's own
    // marking has to catch it.
    EXPECT_DEATH(
        {
            char* data = static_cast<char*>(allocator.Allocate(20, 16));
            data[20] = 1;
        },
        "use-after-poison|heap-buffer-overflow");
    EXPECT_DEATH(
        {
            char* data = static_cast<char*>(allocator.Allocate(20, 16));
            allocator.Deallocate(data);
            data[0] = 1;
        },
        "use-after-poison|heap-use-after-free");
}
#endif
} // namespace
