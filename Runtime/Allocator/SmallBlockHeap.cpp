/*
 * Handles what the inline paths decline: a chunk with no room or one block left, a free that
 * touches a full or emptying chunk, and a block of another heap. A chunk sits in its class list
 * while it has room; a full one is in no list and returns through Rebalance when a block comes
 * back. Blocks freed on other threads wait in m_HandedBack until FindRoom or Settle collects them.
 */
#include "Runtime/Allocator/SmallBlockHeap.h"

SmallBlockHeap::SmallBlockHeap(ChunkSource source)
    : m_OwnPool(std::in_place, source)
    , m_Pool(&*m_OwnPool)
{
}

SmallBlockHeap::SmallBlockHeap(SmallBlockChunkPool& pool)
    : m_Pool(&pool)
{
}

char* SmallBlockHeap::AllocateSlowly(size_t size)
{
    const size_t classIndex = Chunk::ClassOf(size);
    Chunk* chunk = m_ChunksWithRoom[classIndex];
    if (chunk == nullptr && (chunk = FindRoom(classIndex)) == nullptr)
        return nullptr;
    const Chunk::Geometry& geometry = Chunk::GeometryOf(classIndex);
    char* data = chunk->Take(geometry);
    MarkUsable(data, geometry.blockSize, size);
    // TryAllocateQuickly tests for one block left, not for none, so a full chunk must not stay in
    // the list.
    if (chunk->IsFull(geometry))
        Unlink(chunk);
    return data;
}

void SmallBlockHeap::DeallocateSlowly(Chunk* chunk, uint32_t index, void* ptr)
{
    const Chunk::Geometry& geometry = chunk->GetGeometry();
    // This must precede HandBack: once the block is handed over, its owner may reuse it, and a
    // late clear would hit the new block's mark.
    chunk->SetLive(index, false);
    MarkSmallBlockBytes(static_cast<char*>(ptr) - kHeaderSpace, geometry.blockSize, false);
    SmallBlockHeap* owner = chunk->heap.load(std::memory_order_relaxed);
    if (owner == this)
        TakeBack(chunk, geometry, index, ptr);
    else
        owner->HandBack(ptr);
}

SmallBlockHeap::Chunk* SmallBlockHeap::FindRoom(size_t classIndex)
{
    // The blocks handed back may be of any class, so the list is looked up again before a chunk is
    // requested.
    TakeBackHandedBlocks();
    if (Chunk* chunk = m_ChunksWithRoom[classIndex])
        return chunk;
    Chunk* chunk = m_Pool->Acquire(this, classIndex);
    if (chunk != nullptr)
        LinkFirst(chunk);
    return chunk;
}

void SmallBlockHeap::Rebalance(Chunk* chunk, bool wasFull)
{
    // Linking comes first because both KeepsWhenEmpty and Unlink work on the chunk's place in the
    // list.
    if (wasFull)
        LinkFirst(chunk);
    if (chunk->liveBlocks != 0 ||
        KeepsWhenEmpty(chunk, chunk->classIndex.load(std::memory_order_relaxed)))
        return;
    Unlink(chunk);
    m_Pool->Release(chunk);
}

void SmallBlockHeap::HandBack(void* ptr)
{
    Chunk::FreeBlock* block = static_cast<Chunk::FreeBlock*>(ptr);
    Chunk::FreeBlock* head = m_HandedBack.load(std::memory_order_relaxed);
    do
        Chunk::WriteNext(block, head);
    // A failed exchange reloads head, so the link is rewritten on each try. Release order pairs
    // with the acquire in TakeBackHandedBlocks, which makes the link visible to the owner.
    while (!m_HandedBack.compare_exchange_weak(head, block, std::memory_order_release,
                                               std::memory_order_relaxed));
}

void SmallBlockHeap::TakeBackHandedBlocks()
{
    if (m_HandedBack.load(std::memory_order_relaxed) == nullptr)
        return;
    Chunk::FreeBlock* block = m_HandedBack.exchange(nullptr, std::memory_order_acquire);
    while (block != nullptr)
    {
        // Read before TakeBack, which may release the chunk that holds this block.
        Chunk::FreeBlock* next = Chunk::ReadNext(block);
        Chunk* chunk = Chunk::Of(block);
        const Chunk::Geometry& geometry = chunk->GetGeometry();
        TakeBack(chunk, geometry, chunk->BlockIndex(block, geometry), block);
        block = next;
    }
}

void SmallBlockHeap::Settle()
{
    TakeBackHandedBlocks();
    for (Chunk*& first : m_ChunksWithRoom)
        if (first != nullptr && first->liveBlocks == 0)
        {
            // The reference first is the list head itself, which Unlink overwrites, so the chunk
            // is kept separately.
            Chunk* empty = first;
            Unlink(empty);
            m_Pool->Release(empty);
        }
}

void SmallBlockHeap::LinkFirst(Chunk* chunk)
{
    Chunk*& first = m_ChunksWithRoom[chunk->classIndex.load(std::memory_order_relaxed)];
    chunk->previous = nullptr;
    chunk->next = first;
    if (first != nullptr)
        first->previous = chunk;
    first = chunk;
}

void SmallBlockHeap::Unlink(Chunk* chunk)
{
    // The chunk must be linked: a null previous is read as being first, so unlinking a chunk in no
    // list would replace the head.
    if (chunk->previous != nullptr)
        chunk->previous->next = chunk->next;
    else
        m_ChunksWithRoom[chunk->classIndex.load(std::memory_order_relaxed)] = chunk->next;
    if (chunk->next != nullptr)
        chunk->next->previous = chunk->previous;
    chunk->previous = chunk->next = nullptr;
}
