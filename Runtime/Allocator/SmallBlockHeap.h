#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// The small blocks of a default allocator, carved from 32 KiB chunks that each hold blocks of one
// size, so that taking and returning a block costs no system call and no per-block ownership
// record. Every block leaves 16 bytes before its data for the caller's header, and the data is
// 16-byte aligned. The heap answers exactly whether a pointer is the data of one of its live
// blocks: its chunks are listed in an address table, and each chunk marks the data of its live
// blocks in a bitmap, so a freed block, a block's interior and memory the heap never had are all
// told apart. A chunk whose last block is freed stays with its block size when it is the only one
// there with room; otherwise it becomes a spare for any block size, and only beyond 4 MiB of spares
// goes back to the system. Handing chunks back at once would make a steady rhythm of allocating and
// freeing pay for fresh pages from the system on every round. Not thread-safe: the owner
// serialises every call. The paths taken for every block are defined here so that they inline
// into the allocator.
class SmallBlockHeap
{
public:
    // Where chunks come from: size bytes aligned to size. Both null: the heap serves nothing.
    struct ChunkSource
    {
        void* (*allocate)(size_t size);
        void (*free)(void* chunk);
    };
    struct Chunk;

    static const size_t kChunkSize = 32 * 1024;
    static const size_t kHeaderSpace = 16;
    static const size_t kAlignment = 16;
    // Data bytes of the largest small block (512 bytes with its header space).
    static const size_t kMaxSize = 496;

    explicit SmallBlockHeap(ChunkSource source);
    // Returns every chunk to the source.
    ~SmallBlockHeap();
    SmallBlockHeap(const SmallBlockHeap&) = delete;
    SmallBlockHeap& operator=(const SmallBlockHeap&) = delete;

    // Whether a block of this size and alignment comes from the heap.
    bool Serves(size_t size, size_t alignment) const
    {
        return size <= kMaxSize && alignment <= kAlignment && m_Source.allocate != nullptr;
    }
    // The data of a new block of at least size bytes (1 to kMaxSize); null when no chunk can be
    // had.
    char* Allocate(size_t size);
    // The chunk of a live block's data; null when ptr is not one.
    Chunk* FindLiveBlock(const void* ptr) const;
    // Frees a live block found by FindLiveBlock.
    void Deallocate(Chunk* chunk, void* ptr);
    // True, and the block now holds size bytes, when they fit in it.
    bool ResizeInPlace(Chunk* chunk, void* ptr, size_t size);

    // Bytes held from the system: the chunks and the address table.
    size_t GetReservedBytes() const { return m_ReservedBytes; }

private:
    static const size_t kClassCount = kMaxSize / 16;
    static const size_t kMaxSpareChunks = 128;

    // Block sizes step by 16 bytes: the data rounded up to 16, plus the header space.
    static size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / 16; }
    Chunk* CreateChunk(size_t classIndex);
    // Makes an empty chunk a spare, or returns it to the system when there are spares enough.
    void RetireChunk(Chunk* chunk);
    void LinkFirst(Chunk* chunk);
    void Unlink(Chunk* chunk);

    // Open addressing over chunk addresses, linear probing; at most half full.
    size_t Slot(uintptr_t chunkAddress) const;
    Chunk* FindChunk(uintptr_t chunkAddress) const;
    bool InsertChunk(Chunk* chunk);
    void EraseChunk(Chunk* chunk);
    bool GrowTable();

    ChunkSource m_Source;
    // Per block size, the chunks that have room, the one to take from first.
    Chunk* m_ChunksWithRoom[kClassCount] = {};
    // Empty chunks kept for any block size, linked through their next field.
    Chunk* m_SpareChunks = nullptr;
    size_t m_SpareChunkCount = 0;
    // Every chunk held, spares included; all of them are in the table.
    size_t m_ChunkCount = 0;
    Chunk** m_Table = nullptr;
    size_t m_TableBits = 0;
    size_t m_ReservedBytes = 0;
};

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

// The head of every chunk; its blocks follow.
struct SmallBlockHeap::Chunk
{
    struct FreeBlock
    {
        FreeBlock* next;
    };
    // One bit for every 16-byte position of the chunk.
    static const size_t kPositions = kChunkSize / kAlignment;

    // In the list of its block size's chunks with room (both null when not in it).
    Chunk* previous;
    Chunk* next;
    // Freed blocks (their data), most recent first.
    FreeBlock* freeBlocks;
    // The first block never handed out.
    char* untouched;
    uint32_t blockSize;
    uint32_t classIndex;
    uint32_t liveBlocks;
    // Set at the data position of every live block.
    uint64_t liveBits[kPositions / 64];

    const char* Begin() const { return reinterpret_cast<const char*>(this); }
    char* FirstBlock()
    {
        return reinterpret_cast<char*>(this) +
               ((sizeof(Chunk) + kAlignment - 1) & ~(kAlignment - 1));
    }
    bool IsFull() const
    {
        return freeBlocks == nullptr && untouched + blockSize > Begin() + kChunkSize;
    }
    size_t Position(const void* data) const
    {
        return static_cast<size_t>(static_cast<const char*>(data) - Begin()) / kAlignment;
    }
    bool IsLive(size_t position) const { return (liveBits[position / 64] >> (position % 64)) & 1; }
    void SetLive(size_t position) { liveBits[position / 64] |= uint64_t{1} << (position % 64); }
    void ClearLive(size_t position)
    {
        liveBits[position / 64] &= ~(uint64_t{1} << (position % 64));
    }

    char* Take()
    {
        char* data;
        if (freeBlocks != nullptr)
        {
            data = reinterpret_cast<char*>(freeBlocks);
            MarkSmallBlockBytes(data, sizeof(FreeBlock), true);
            freeBlocks = freeBlocks->next;
        }
        else
        {
            data = untouched + kHeaderSpace;
            untouched += blockSize;
        }
        SetLive(Position(data));
        ++liveBlocks;
        return data;
    }
    void Give(void* data)
    {
        ClearLive(Position(data));
        --liveBlocks;
        char* block = static_cast<char*>(data) - kHeaderSpace;
        MarkSmallBlockBytes(block, blockSize, true);
        FreeBlock* freed = static_cast<FreeBlock*>(data);
        freed->next = freeBlocks;
        freeBlocks = freed;
        MarkSmallBlockBytes(block, blockSize, false);
    }
};

inline char* SmallBlockHeap::Allocate(size_t size)
{
    const size_t classIndex = ClassOf(size);
    Chunk* chunk = m_ChunksWithRoom[classIndex];
    if (chunk == nullptr && (chunk = CreateChunk(classIndex)) == nullptr)
        return nullptr;
    char* data = chunk->Take();
    if (chunk->IsFull())
        Unlink(chunk);
    ResizeInPlace(chunk, data, size);
    return data;
}

// Fibonacci hashing: chunk addresses differ in their high bits only, which the multiplication
// spreads over the bits kept.
inline size_t SmallBlockHeap::Slot(uintptr_t chunkAddress) const
{
    const uint64_t key = static_cast<uint64_t>(chunkAddress) / kChunkSize;
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - m_TableBits));
}

inline SmallBlockHeap::Chunk* SmallBlockHeap::FindChunk(uintptr_t chunkAddress) const
{
    const size_t mask = (size_t{1} << m_TableBits) - 1;
    for (size_t slot = Slot(chunkAddress);; slot = (slot + 1) & mask)
    {
        Chunk* chunk = m_Table[slot];
        if (chunk == nullptr || reinterpret_cast<uintptr_t>(chunk) == chunkAddress)
            return chunk;
    }
}

inline SmallBlockHeap::Chunk* SmallBlockHeap::FindLiveBlock(const void* ptr) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (m_ChunkCount == 0 || address % kAlignment != 0)
        return nullptr;
    Chunk* chunk = FindChunk(address & ~(kChunkSize - 1));
    // The positions before the first block's data are the chunk's head: never set.
    return chunk != nullptr && chunk->IsLive(chunk->Position(ptr)) ? chunk : nullptr;
}

inline void SmallBlockHeap::Deallocate(Chunk* chunk, void* ptr)
{
    const bool wasFull = chunk->IsFull();
    chunk->Give(ptr);
    if (wasFull)
        LinkFirst(chunk);
    if (chunk->liveBlocks != 0)
        return;
    const bool onlyChunkWithRoom =
        m_ChunksWithRoom[chunk->classIndex] == chunk && chunk->next == nullptr;
    if (!onlyChunkWithRoom)
        RetireChunk(chunk);
}

inline bool SmallBlockHeap::ResizeInPlace(Chunk* chunk, void* ptr, size_t size)
{
    if (size > chunk->blockSize - kHeaderSpace)
        return false;
    char* block = static_cast<char*>(ptr) - kHeaderSpace;
    MarkSmallBlockBytes(block, chunk->blockSize, false);
    MarkSmallBlockBytes(block, kHeaderSpace + size, true);
    return true;
}
