#pragma once

#include "Runtime/Allocator/MemLabelId.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>

// Hands out blocks of one fixed size carved from larger bubbles, which come from the memory
// manager under the pool's label. A freed block goes onto a free list and is the first handed
// out again; allocating and freeing are a pointer pop and push with no search and no lock, so a
// pool serves one thread at a time. Bubbles go back only through DeallocateAll and destruction.
// Blocks lie at multiples of the block size from a 16-byte aligned bubble start.
class MemoryPool
{
public:
    // A chunk of consecutive blocks.
    struct Bubble;

    // The thread-safety flag and the name are accepted and not used. The block size is raised to
    // hold the free-list link; a bubble holds at least one block.
    MemoryPool(bool threadSafe, const char* name, int blockSize, int bubbleSize, MemLabelId label);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // One block, or null (the size exceeds the block size, or no bubble could be had).
    void* Allocate(size_t size);
    // Takes a block back; the pool does not check that it made it. Null is ignored.
    void Deallocate(void* ptr);
    // Frees every bubble at once: every block handed out becomes invalid.
    void DeallocateAll();
    // While not allowed, an empty free list takes no new bubble.
    void SetAllocationAllowed(bool allowed) { m_AllocationAllowed = allowed; }

    int GetBlockSize() const { return m_BlockSize; }
    MemLabelId GetLabel() const { return m_Label; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    void AllocNewBubble();
    static void* NextFree(const void* block);
    static void SetNextFree(void* block, void* next);

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<Bubble*> m_Bubbles;
    void* m_HeadOfFreeList;
    bool m_AllocationAllowed;
    MemLabelId m_Label;
};
