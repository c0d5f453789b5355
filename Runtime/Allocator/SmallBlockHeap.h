#pragma once

#include "Runtime/Allocator/SmallBlockChunk.h"
#include "Runtime/Allocator/SmallBlockChunkPool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

// The small blocks one thread hands out: blocks of up to kMaxSize bytes carved from chunks of one
// block size, so that taking and returning a block costs no system call, no lock and no
// read-modify-write shared with another thread. A heap is used by one thread at a time, which
// takes blocks and gives back the blocks of its own chunks directly; a block of another heap's
// chunk that this thread frees is handed to that heap, which takes it back the next time it
// runs short of room. Whether a pointer is a live block is answered by the pool for any thread.
// A chunk whose last block comes back stays with its block size when it is the only one there
// with room; otherwise it goes back to the pool. The paths taken for every block are defined here
// so that they inline into the allocator.
class SmallBlockHeap
{
public:
    typedef SmallBlockChunkPool::ChunkSource ChunkSource;
    typedef SmallBlockChunk Chunk;

    static const size_t kChunkSize = SmallBlockChunk::kChunkSize;
    static const size_t kHeaderSpace = SmallBlockChunk::kHeaderSpace;
    static const size_t kAlignment = SmallBlockChunk::kAlignment;
    static const size_t kMaxSize = SmallBlockChunk::kMaxSize;

    // A heap with a pool of its own.
    explicit SmallBlockHeap(ChunkSource source);
    // A heap of a pool shared with other heaps, which outlives them all.
    explicit SmallBlockHeap(SmallBlockChunkPool& pool);
    SmallBlockHeap(const SmallBlockHeap&) = delete;
    SmallBlockHeap& operator=(const SmallBlockHeap&) = delete;

    // Whether a block of this size and alignment comes from the heap.
    bool Serves(size_t size, size_t alignment) const
    {
        return size <= kMaxSize && alignment <= kAlignment && m_Pool->HasChunks();
    }
    // The data of a new block of at least size bytes (1 to kMaxSize); null when no chunk can be
    // had.
    char* Allocate(size_t size)
    {
        if (char* data = TryAllocateQuickly(size); __builtin_expect(data != nullptr, 1))
            return data;
        return AllocateSlowly(size);
    }
    // A block taken the common way, from a chunk with room that keeps some; null, with nothing
    // changed, when taking one needs more (finding room, or setting a chunk aside as full).
    char* TryAllocateQuickly(size_t size)
    {
        const size_t classIndex = Chunk::ClassOf(size);
        Chunk* chunk = m_ChunksWithRoom[classIndex];
        const Chunk::Geometry& geometry = Chunk::GeometryOf(classIndex);
        if (__builtin_expect(chunk == nullptr || chunk->HasOneBlockLeft(geometry), 0))
            return nullptr;
        char* data = chunk->Take(geometry);
        MarkUsable(data, geometry.blockSize, size);
        return data;
    }
    // The chunk of a live block's data, of this heap or another of its pool; null when ptr is
    // not one.
    Chunk* FindLiveBlock(const void* ptr) const { return m_Pool->FindLiveBlock(ptr); }
    // Frees a live block found by FindLiveBlock, on the thread that uses this heap.
    void Deallocate(Chunk* chunk, void* ptr)
    {
        Deallocate(chunk, chunk->BlockIndex(ptr, chunk->GetGeometry()), ptr);
    }
    void Deallocate(Chunk* chunk, uint32_t index, void* ptr)
    {
        if (const Chunk::Geometry* geometry = FindQuickFree(chunk))
            DeallocateQuickly(chunk, *geometry, index, ptr);
        else
            DeallocateSlowly(chunk, index, ptr);
    }
    // The geometry of a live block's chunk when the block is freed the common way: a block of
    // this heap's chunk that was not full and either keeps other live blocks or stays with its
    // block size once empty; null for any other. Nothing changes, so that the caller may read
    // the block before DeallocateQuickly frees it.
    const Chunk::Geometry* FindQuickFree(const Chunk* chunk) const
    {
        if (__builtin_expect(chunk->heap.load(std::memory_order_relaxed) != this, 0))
            return nullptr;
        const uint32_t classIndex = chunk->classIndex.load(std::memory_order_relaxed);
        const Chunk::Geometry& geometry = Chunk::GeometryOf(classIndex);
        // One test for both rare cases, so that how full the chunk is costs no guess.
        const bool becomesEmpty = chunk->liveBlocks == 1;
        if (__builtin_expect(
                chunk->IsFull(geometry) | (becomesEmpty & !KeepsWhenEmpty(chunk, classIndex)), 0))
            return nullptr;
        return &geometry;
    }
    // Frees a block that FindQuickFree answered this geometry for.
    void DeallocateQuickly(Chunk* chunk, const Chunk::Geometry& geometry, uint32_t index, void* ptr)
    {
        chunk->SetLive(index, false);
        MarkSmallBlockBytes(static_cast<char*>(ptr) - kHeaderSpace, geometry.blockSize, false);
        chunk->Give(ptr, index);
    }
    // True, and the block now holds size bytes, when they fit in it. Any thread.
    static bool ResizeInPlace(Chunk* chunk, void* ptr, size_t size)
    {
        const uint32_t blockSize = chunk->GetGeometry().blockSize;
        if (size > blockSize - kHeaderSpace)
            return false;
        MarkUsable(static_cast<char*>(ptr), blockSize, size);
        return true;
    }
    // Takes back the blocks other threads freed, and gives the pool the chunks left empty; for a
    // heap that no thread will use for a while.
    void Settle();

    // Bytes the pool holds from the system.
    size_t GetReservedBytes() const { return m_Pool->GetReservedBytes(); }

private:
    static void MarkUsable(char* data, size_t blockSize, size_t size)
    {
        MarkSmallBlockBytes(data - kHeaderSpace, blockSize, false);
        MarkSmallBlockBytes(data - kHeaderSpace, kHeaderSpace + size, true);
    }
    // The paths off the common ones, out of line so that the common ones need no frame.
    __attribute__((noinline)) char* AllocateSlowly(size_t size);
    __attribute__((noinline)) void DeallocateSlowly(Chunk* chunk, uint32_t index, void* ptr);
    // A chunk with room after taking back what other threads freed, or a new one from the pool.
    Chunk* FindRoom(size_t classIndex);
    // An empty chunk stays with its block size when it is the only one there with room.
    bool KeepsWhenEmpty(const Chunk* chunk, uint32_t classIndex) const
    {
        return (m_ChunksWithRoom[classIndex] == chunk) & (chunk->next == nullptr);
    }
    void TakeBack(Chunk* chunk, const Chunk::Geometry& geometry, uint32_t index, void* ptr)
    {
        const bool wasFull = chunk->IsFull(geometry);
        chunk->Give(ptr, index);
        if (__builtin_expect(wasFull || chunk->liveBlocks == 0, 0))
            Rebalance(chunk, wasFull);
    }
    // After a block came back to a chunk that was full or is now empty: the chunk has room
    // again, or goes back to the pool unless it is the only one of its size with room.
    void Rebalance(Chunk* chunk, bool wasFull);
    // From another thread: the block of one of this heap's chunks, already marked not live.
    void HandBack(void* ptr);
    void TakeBackHandedBlocks();
    void LinkFirst(Chunk* chunk);
    void Unlink(Chunk* chunk);

    std::optional<SmallBlockChunkPool> m_OwnPool;
    SmallBlockChunkPool* m_Pool;
    // Per block size, the chunks that have room, the one to take from first.
    Chunk* m_ChunksWithRoom[SmallBlockChunk::kClassCount] = {};
    // Blocks of this heap's chunks freed on other threads, linked through their first word.
    std::atomic<Chunk::FreeBlock*> m_HandedBack{nullptr};
};
