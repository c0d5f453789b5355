#include "Runtime/Allocator/SmallBlockHeap.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

namespace
{
const size_t kMinTableBits = 4;
} // namespace

SmallBlockHeap::SmallBlockHeap(ChunkSource source)
    : m_Source(source)
{
}

SmallBlockHeap::~SmallBlockHeap()
{
    for (size_t slot = 0; m_Table != nullptr && slot < (size_t{1} << m_TableBits); ++slot)
        if (m_Table[slot] != nullptr)
        {
            MarkSmallBlockBytes(m_Table[slot], kChunkSize, true);
            m_Source.free(m_Table[slot]);
        }
    MemoryManager::LowLevelFree(m_Table);
}

SmallBlockHeap::Chunk* SmallBlockHeap::CreateChunk(size_t classIndex)
{
    Chunk* chunk = m_SpareChunks;
    if (chunk != nullptr)
    {
        m_SpareChunks = chunk->next;
        --m_SpareChunkCount;
    }
    else
    {
        chunk = static_cast<Chunk*>(m_Source.allocate(kChunkSize));
        if (chunk == nullptr)
            return nullptr;
        if (!InsertChunk(chunk))
        {
            m_Source.free(chunk);
            return nullptr;
        }
        m_ReservedBytes += kChunkSize;
    }
    memset(static_cast<void*>(chunk), 0, sizeof(Chunk));
    chunk->blockSize = static_cast<uint32_t>(kHeaderSpace + (classIndex + 1) * 16);
    chunk->classIndex = static_cast<uint32_t>(classIndex);
    chunk->untouched = chunk->FirstBlock();
    MarkSmallBlockBytes(chunk->FirstBlock(),
                        kChunkSize - static_cast<size_t>(chunk->FirstBlock() - chunk->Begin()),
                        false);
    LinkFirst(chunk);
    return chunk;
}

// A spare chunk stays in the address table: with no live block, it claims no pointer.
void SmallBlockHeap::RetireChunk(Chunk* chunk)
{
    Unlink(chunk);
    if (m_SpareChunkCount < kMaxSpareChunks)
    {
        chunk->next = m_SpareChunks;
        m_SpareChunks = chunk;
        ++m_SpareChunkCount;
        return;
    }
    EraseChunk(chunk);
    m_ReservedBytes -= kChunkSize;
    MarkSmallBlockBytes(chunk, kChunkSize, true);
    m_Source.free(chunk);
}

void SmallBlockHeap::LinkFirst(Chunk* chunk)
{
    Chunk*& first = m_ChunksWithRoom[chunk->classIndex];
    chunk->previous = nullptr;
    chunk->next = first;
    if (first != nullptr)
        first->previous = chunk;
    first = chunk;
}

void SmallBlockHeap::Unlink(Chunk* chunk)
{
    if (chunk->previous != nullptr)
        chunk->previous->next = chunk->next;
    else
        m_ChunksWithRoom[chunk->classIndex] = chunk->next;
    if (chunk->next != nullptr)
        chunk->next->previous = chunk->previous;
    chunk->previous = chunk->next = nullptr;
}

bool SmallBlockHeap::InsertChunk(Chunk* chunk)
{
    const size_t slots = m_Table != nullptr ? size_t{1} << m_TableBits : 0;
    if (2 * (m_ChunkCount + 1) > slots && !GrowTable())
        return false;
    const size_t mask = (size_t{1} << m_TableBits) - 1;
    size_t slot = Slot(reinterpret_cast<uintptr_t>(chunk));
    while (m_Table[slot] != nullptr)
        slot = (slot + 1) & mask;
    m_Table[slot] = chunk;
    ++m_ChunkCount;
    return true;
}

// Removal without tombstones: every later entry of the run that the hole would cut off from its
// home slot moves into the hole, which moves on to where that entry was.
void SmallBlockHeap::EraseChunk(Chunk* chunk)
{
    const size_t mask = (size_t{1} << m_TableBits) - 1;
    size_t hole = Slot(reinterpret_cast<uintptr_t>(chunk));
    while (m_Table[hole] != chunk)
        hole = (hole + 1) & mask;
    for (size_t slot = (hole + 1) & mask; m_Table[slot] != nullptr; slot = (slot + 1) & mask)
    {
        const size_t home = Slot(reinterpret_cast<uintptr_t>(m_Table[slot]));
        if (((slot - home) & mask) >= ((slot - hole) & mask))
        {
            m_Table[hole] = m_Table[slot];
            hole = slot;
        }
    }
    m_Table[hole] = nullptr;
    --m_ChunkCount;
}

bool SmallBlockHeap::GrowTable()
{
    const size_t oldBits = m_TableBits;
    Chunk** oldTable = m_Table;
    const size_t bits = oldTable != nullptr ? oldBits + 1 : kMinTableBits;
    Chunk** table =
        static_cast<Chunk**>(MemoryManager::LowLevelCAllocate(size_t{1} << bits, sizeof(Chunk*)));
    if (table == nullptr)
        return false;
    m_ReservedBytes +=
        (sizeof(Chunk*) << bits) - (oldTable != nullptr ? sizeof(Chunk*) << oldBits : 0);
    m_Table = table;
    m_TableBits = bits;
    m_ChunkCount = 0;
    for (size_t slot = 0; oldTable != nullptr && slot < (size_t{1} << oldBits); ++slot)
        if (oldTable[slot] != nullptr)
            InsertChunk(oldTable[slot]);
    MemoryManager::LowLevelFree(oldTable);
    return true;
}
