/*
 * Moves chunks between the source, the heaps and a list of spares. Acquire prefers a spare and
 * asks the source only when there is none; Release parks the chunk or, with enough spares, gives
 * it back. A chunk stays in the m_Chunks list from arrival to return, whether a heap uses it or it
 * is spare, so the destructor needs only that list.
 */
#include "Runtime/Allocator/SmallBlockChunkPool.h"

#include <cstring>

constinit SmallBlockChunkPool::ChunkMarks SmallBlockChunkPool::ms_ChunkMarks;

SmallBlockChunkPool::SmallBlockChunkPool(ChunkSource source)
    : m_Source(source)
{
}

SmallBlockChunkPool::~SmallBlockChunkPool()
{
    // Each call unlinks the first chunk, so m_Chunks moves on by itself.
    while (m_Chunks != nullptr)
        ReturnToSource(m_Chunks);
}

// The chunk is set up before it is marked: until then no other thread can look at it.
SmallBlockChunk* SmallBlockChunkPool::TakeFromSource()
{
    void* memory = m_Source.allocate(SmallBlockChunk::kChunkSize);
    if (memory == nullptr)
        return nullptr;
    SmallBlockChunk* chunk = SmallBlockChunk::Of(memory);
    memset(static_cast<void*>(chunk), 0, sizeof(SmallBlockChunk));
    chunk->pool = this;
    // The chunk is in no list and not yet counted, so on failure only its memory has to be given
    // back.
    if (!ms_ChunkMarks.Mark(memory))
    {
        m_Source.free(memory);
        return nullptr;
    }
    chunk->poolNext = m_Chunks;
    if (m_Chunks != nullptr)
        m_Chunks->poolPrevious = chunk;
    m_Chunks = chunk;
    m_ReservedBytes.fetch_add(SmallBlockChunk::kChunkSize, std::memory_order_relaxed);
    return chunk;
}

void SmallBlockChunkPool::ReturnToSource(SmallBlockChunk* chunk)
{
    char* memory = chunk->Base();
    // FindLiveBlock reads a chunk only after finding its mark, so the mark must go before the
    // memory does.
    ms_ChunkMarks.Unmark(memory);
    if (chunk->poolPrevious != nullptr)
        chunk->poolPrevious->poolNext = chunk->poolNext;
    else
        m_Chunks = chunk->poolNext;
    if (chunk->poolNext != nullptr)
        chunk->poolNext->poolPrevious = chunk->poolPrevious;
    m_ReservedBytes.fetch_sub(SmallBlockChunk::kChunkSize, std::memory_order_relaxed);
    MarkSmallBlockBytes(memory, SmallBlockChunk::kChunkSize, true);
    m_Source.free(memory);
}

// Live bytes are cleared one by one: a thread asking about a stale pointer may read them.
SmallBlockChunk* SmallBlockChunkPool::Acquire(SmallBlockHeap* heap, size_t classIndex)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    SmallBlockChunk* chunk = m_Spares;
    if (chunk != nullptr)
    {
        m_Spares = chunk->next;
        --m_SpareCount;
    }
    else if ((chunk = TakeFromSource()) == nullptr)
        return nullptr;
    const SmallBlockChunk::Geometry& geometry = SmallBlockChunk::GeometryOf(classIndex);
    // A spare may have served a class whose blocks began earlier; bytes marked unusable then can
    // now belong to the chunk's own data.
    MarkSmallBlockBytes(chunk, geometry.firstBlock, true);
    for (uint32_t index = 0; index < geometry.blockCount; ++index)
        chunk->SetLive(index, false);
    char* blocks = reinterpret_cast<char*>(chunk) + geometry.firstBlock;
    MarkSmallBlockBytes(blocks, static_cast<size_t>(chunk->End() - blocks), false);
    chunk->classIndex.store(static_cast<uint32_t>(classIndex), std::memory_order_relaxed);
    chunk->heap.store(heap, std::memory_order_relaxed);
    chunk->previous = chunk->next = nullptr;
    chunk->freeBlocks = nullptr;
    chunk->untouched = 0;
    chunk->liveBlocks = 0;
    return chunk;
}

void SmallBlockChunkPool::Release(SmallBlockChunk* chunk)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    chunk->heap.store(nullptr, std::memory_order_relaxed);
    // With 127 spares this chunk becomes the 128th; with 128 it goes back to the source.
    if (m_SpareCount < kMaxSpareChunks)
    {
        // The next field also links a heap's list, so the heap must have unlinked the chunk before
        // releasing it.
        chunk->next = m_Spares;
        m_Spares = chunk;
        ++m_SpareCount;
        return;
    }
    ReturnToSource(chunk);
}
