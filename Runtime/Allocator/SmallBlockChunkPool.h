#pragma once

#include "Runtime/Allocator/AddressMarks.h"
#include "Runtime/Allocator/SmallBlockChunk.h"

#include <atomic>
#include <cstddef>
#include <mutex>

// The chunks of the small-block heaps of one allocator: it takes them from the system, hands them
// to its heaps one block size at a time, keeps the empty ones they give back as spares for any
// block size, and only beyond 4 MiB of spares returns chunks to the system (handing chunks back at
// once would make a steady rhythm of allocating and freeing pay for fresh pages from the system
// on every round). Every chunk it holds is marked in process-wide chunk marks, so that any thread
// can find, without a lock, whether a pointer is the data of a live block of this pool's chunks.
// Taking and giving back chunks is serialised by the pool's lock.
class SmallBlockChunkPool
{
public:
    // Where chunks come from: size bytes aligned to size. Both null: the pool has none.
    struct ChunkSource
    {
        void* (*allocate)(size_t size);
        void (*free)(void* chunk);
    };

    explicit SmallBlockChunkPool(ChunkSource source);
    // Returns every chunk to the source; no heap may use them any more.
    ~SmallBlockChunkPool();
    SmallBlockChunkPool(const SmallBlockChunkPool&) = delete;
    SmallBlockChunkPool& operator=(const SmallBlockChunkPool&) = delete;

    bool HasChunks() const { return m_Source.allocate != nullptr; }
    // An empty chunk of the size class for the heap; null when the source refuses.
    SmallBlockChunk* Acquire(SmallBlockHeap* heap, size_t classIndex);
    // Takes back an empty chunk.
    void Release(SmallBlockChunk* chunk);

    // The chunk of a live block's data, and the block's index in it; null when ptr is not one.
    // Any thread.
    SmallBlockChunk* FindLiveBlock(const void* ptr, uint32_t* index) const
    {
        if (reinterpret_cast<uintptr_t>(ptr) % SmallBlockChunk::kAlignment != 0)
            return nullptr;
        if (!ms_ChunkMarks.IsMarked(reinterpret_cast<void*>(SmallBlockChunk::BaseOf(ptr))))
            return nullptr;
        SmallBlockChunk* chunk = SmallBlockChunk::Of(ptr);
        if (chunk->pool != this)
            return nullptr;
        const int64_t found = chunk->IndexOf(ptr, chunk->GetGeometry());
        if (found < 0 || !chunk->IsLive(static_cast<uint32_t>(found)))
            return nullptr;
        *index = static_cast<uint32_t>(found);
        return chunk;
    }
    SmallBlockChunk* FindLiveBlock(const void* ptr) const
    {
        uint32_t index;
        return FindLiveBlock(ptr, &index);
    }

    // Bytes held from the system.
    size_t GetReservedBytes() const { return m_ReservedBytes.load(std::memory_order_relaxed); }

private:
    static const size_t kMaxSpareChunks = 128;

    SmallBlockChunk* TakeFromSource();
    void ReturnToSource(SmallBlockChunk* chunk);

    // A leaf covers 32 GiB of addresses with 1 MiB of marks.
    typedef AddressMarks<15, 35> ChunkMarks;
    static ChunkMarks ms_ChunkMarks;

    ChunkSource m_Source;
    std::mutex m_Lock;
    // Every chunk held, spares included, and the spares, linked through their next field.
    SmallBlockChunk* m_Chunks = nullptr;
    SmallBlockChunk* m_Spares = nullptr;
    size_t m_SpareCount = 0;
    std::atomic<size_t> m_ReservedBytes{0};
};
