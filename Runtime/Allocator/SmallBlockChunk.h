#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

class SmallBlockHeap;
class SmallBlockChunkPool;

// The address sanitizer sees a chunk as one system block. Marking the bytes no caller may touch
// (free blocks, the rest of a block beyond its size) keeps overruns and use after free visible.
inline void MarkSmallBlockBytes(void* start, size_t bytes, bool usable)
{
#if defined(__SANITIZE_ADDRESS__)
    if (usable)
        ASAN_UNPOISON_MEMORY_REGION(start, bytes);
    else
        ASAN_POISON_MEMORY_REGION(start, bytes);
#else
    (void)start;
    (void)bytes;
    (void)usable;
#endif
}

// The head of a 32 KiB chunk of small blocks of one block size, aligned to its size; the blocks
// follow the head. Chunk starts are all alike in their low address bits, so heads at the very
// start would all fall in the same few sets of the processor's caches and push each other out:
// each head sits 0 to 3 cache lines in instead, picked by the chunk's address. Every block leaves
// 16 bytes before its data for the caller's header, and the data is 16-byte aligned. The head keeps
// one live byte per block, set while the block is handed out: so any thread can tell exactly
// whether a pointer is the data of a live block (a freed block, a block's interior and memory never
// handed out all read as not live) without a lock, and whoever frees a block clears its byte with a
// plain store, since no other thread writes it meanwhile. The chunk belongs to one pool for its
// life and, while it holds blocks of a size, to one heap, which alone hands its blocks out and
// takes them back.
struct SmallBlockChunk
{
    static const size_t kChunkSize = 32 * 1024;
    static const size_t kHeaderSpace = 16;
    static const size_t kAlignment = 16;
    // Data bytes of the largest small block (512 bytes with its header space).
    static const size_t kMaxSize = 496;
    static const size_t kClassCount = kMaxSize / kAlignment;
    static const size_t kColorStride = 64;
    static const size_t kColorCount = 4;
    static const size_t kMaxColorOffset = (kColorCount - 1) * kColorStride;

    // Freed blocks are linked through their first data word, with their index beside it, while
    // their bytes are poisoned.
    struct FreeBlock
    {
        FreeBlock* next;
        uint32_t index;
    };
    // Where the blocks of a size class lie in a chunk.
    struct Geometry
    {
        uint32_t blockSize;
        uint32_t blockCount;
        // Offset of the first block (its header space) from the head.
        uint32_t firstBlock;
        // 2^32 / blockSize rounded up: offsets within a chunk divide exactly by multiplication.
        uint32_t reciprocal;
    };

    // Set when the chunk first comes from the system; the same for its whole life.
    SmallBlockChunkPool* pool;
    // The pool's list of every chunk it holds.
    SmallBlockChunk* poolPrevious;
    SmallBlockChunk* poolNext;
    // The heap that hands out the blocks (null while the chunk is a spare), and their size class.
    // Any thread freeing a block reads them; they change only while no block is live.
    std::atomic<SmallBlockHeap*> heap;
    std::atomic<uint32_t> classIndex;
    // The rest belongs to the heap alone: its list of chunks with room of this size class...
    SmallBlockChunk* previous;
    SmallBlockChunk* next;
    // ...blocks it took back, most recent first, blocks never handed out yet, and live blocks.
    FreeBlock* freeBlocks;
    uint32_t untouched;
    uint32_t liveBlocks;
    // The live bytes of the blocks follow.

    static const Geometry& GeometryOf(size_t classIndex);
    // Block sizes step by 16 bytes: the data rounded up to 16, plus the header space.
    static size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / kAlignment; }
    // The start of the chunk that holds ptr.
    static uintptr_t BaseOf(const void* ptr)
    {
        return reinterpret_cast<uintptr_t>(ptr) & ~(kChunkSize - 1);
    }
    static size_t ColorOffset(uintptr_t base)
    {
        return base / kChunkSize % kColorCount * kColorStride;
    }
    // The head of the chunk that holds ptr.
    static SmallBlockChunk* Of(const void* ptr)
    {
        const uintptr_t base = BaseOf(ptr);
        return reinterpret_cast<SmallBlockChunk*>(base + ColorOffset(base));
    }
    char* Base() const { return reinterpret_cast<char*>(BaseOf(this)); }
    char* End() const { return Base() + kChunkSize; }

    // The geometry of the chunk's size class, for a thread that does not know it.
    const Geometry& GetGeometry() const
    {
        return GeometryOf(classIndex.load(std::memory_order_relaxed));
    }
    uint8_t* LiveBytes() { return reinterpret_cast<uint8_t*>(this + 1); }
    char* DataOf(uint32_t index, const Geometry& geometry)
    {
        return reinterpret_cast<char*>(this) + geometry.firstBlock +
               size_t{index} * geometry.blockSize + kHeaderSpace;
    }
    // The index of a block's data (a block of this chunk).
    uint32_t BlockIndex(const void* data, const Geometry& geometry) const
    {
        const uint64_t offset = reinterpret_cast<uintptr_t>(data) -
                                reinterpret_cast<uintptr_t>(this) - geometry.firstBlock -
                                kHeaderSpace;
        return static_cast<uint32_t>((offset * geometry.reciprocal) >> 32);
    }
    // The index of the block whose data starts at ptr (a pointer into this chunk), or -1.
    int64_t IndexOf(const void* ptr, const Geometry& geometry) const
    {
        const uint64_t offset = reinterpret_cast<uintptr_t>(ptr) -
                                reinterpret_cast<uintptr_t>(this) - geometry.firstBlock -
                                kHeaderSpace;
        if (offset >= kChunkSize)
            return -1;
        const uint64_t index = (offset * geometry.reciprocal) >> 32;
        if (index * geometry.blockSize != offset || index >= geometry.blockCount)
            return -1;
        return static_cast<int64_t>(index);
    }
    bool IsLive(uint32_t index) const
    {
        return std::atomic_ref<uint8_t>(const_cast<SmallBlockChunk*>(this)->LiveBytes()[index])
                   .load(std::memory_order_relaxed) != 0;
    }
    void SetLive(uint32_t index, bool live)
    {
        std::atomic_ref<uint8_t>(LiveBytes()[index]).store(live ? 1 : 0, std::memory_order_relaxed);
    }
    // Every block not live is free or untouched, blocks handed back from other threads counting
    // as live until the heap takes them back: so the blocks left follow from the live count,
    // without a look at the lists.
    bool IsFull(const Geometry& geometry) const { return liveBlocks == geometry.blockCount; }
    bool HasOneBlockLeft(const Geometry& geometry) const
    {
        return liveBlocks + 1 == geometry.blockCount;
    }

    // Hands out a block (the heap only): the most recently freed, else the next untouched one.
    char* Take(const Geometry& geometry)
    {
        char* data;
        uint32_t index;
        if (FreeBlock* freed = freeBlocks)
        {
            index = ReadIndex(freed);
            freeBlocks = ReadNext(freed);
            data = reinterpret_cast<char*>(freed);
        }
        else
        {
            index = untouched++;
            data = DataOf(index, geometry);
        }
        ++liveBlocks;
        SetLive(index, true);
        return data;
    }
    // Takes back a block whose live byte was cleared and whose bytes are poisoned (the heap
    // only).
    void Give(void* data, uint32_t index)
    {
        FreeBlock* freed = static_cast<FreeBlock*>(data);
        WriteNext(freed, freeBlocks);
        WriteIndex(freed, index);
        freeBlocks = freed;
        --liveBlocks;
    }

    // The link word of a free block, whose bytes are poisoned.
    __attribute__((no_sanitize_address)) static FreeBlock* ReadNext(const FreeBlock* block)
    {
        return block->next;
    }
    __attribute__((no_sanitize_address)) static void WriteNext(FreeBlock* block, FreeBlock* next)
    {
        block->next = next;
    }
    __attribute__((no_sanitize_address)) static uint32_t ReadIndex(const FreeBlock* block)
    {
        return block->index;
    }
    __attribute__((no_sanitize_address)) static void WriteIndex(FreeBlock* block, uint32_t index)
    {
        block->index = index;
    }
};

namespace SmallBlockLayout
{
constexpr size_t RoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// As many blocks as fit beside the head with their live bytes, wherever the head sits.
constexpr SmallBlockChunk::Geometry MakeGeometry(size_t classIndex)
{
    const size_t blockSize = SmallBlockChunk::kHeaderSpace + (classIndex + 1) * 16;
    size_t count = SmallBlockChunk::kChunkSize / blockSize;
    while (SmallBlockChunk::kMaxColorOffset +
               RoundUp(sizeof(SmallBlockChunk) + count, SmallBlockChunk::kAlignment) +
               count * blockSize >
           SmallBlockChunk::kChunkSize)
        --count;
    const size_t firstBlock = RoundUp(sizeof(SmallBlockChunk) + count, SmallBlockChunk::kAlignment);
    const uint64_t reciprocal = ((uint64_t{1} << 32) + blockSize - 1) / blockSize;
    return {static_cast<uint32_t>(blockSize), static_cast<uint32_t>(count),
            static_cast<uint32_t>(firstBlock), static_cast<uint32_t>(reciprocal)};
}

constexpr std::array<SmallBlockChunk::Geometry, SmallBlockChunk::kClassCount> MakeGeometries()
{
    std::array<SmallBlockChunk::Geometry, SmallBlockChunk::kClassCount> geometries{};
    for (size_t classIndex = 0; classIndex < geometries.size(); ++classIndex)
        geometries[classIndex] = MakeGeometry(classIndex);
    return geometries;
}

inline constexpr std::array<SmallBlockChunk::Geometry, SmallBlockChunk::kClassCount> kGeometries =
    MakeGeometries();
// Offsets below a chunk's size divide exactly by the reciprocal only while blocks stay this small.
static_assert(kGeometries[SmallBlockChunk::kClassCount - 1].blockSize <= 512);
static_assert(kGeometries[SmallBlockChunk::kClassCount - 1].blockCount == 63);
} // namespace SmallBlockLayout

inline const SmallBlockChunk::Geometry& SmallBlockChunk::GeometryOf(size_t classIndex)
{
    return SmallBlockLayout::kGeometries[classIndex];
}
