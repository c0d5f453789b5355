/*
 * Keeps free blocks in a singly linked list whose links live in the blocks' own first bytes, so a
 * free block needs no separate record. Allocate pops the head and Deallocate pushes onto it. An
 * empty list makes Allocate carve a new bubble, and the bubble array exists so that DeallocateAll
 * can free them.
 */
#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

namespace
{
// Every free block holds the link to the next one.
const int kMinBlockSize = sizeof(void*);
} // namespace

// Each size builds on the one before, so the members must stay declared in this order. With 8-byte
// pointers, a block size of 4 becomes 8, and a bubble size of 100 then gives 12 blocks with 4
// bytes unused.
MemoryPool::MemoryPool(bool, const char*, int blockSize, int bubbleSize, MemLabelId label)
    : m_BlockSize(std::max(blockSize, kMinBlockSize))
    , m_BubbleSize(std::max(bubbleSize, m_BlockSize))
    , m_BlocksPerBubble(m_BubbleSize / m_BlockSize)
    , m_Bubbles(label)
    , m_HeadOfFreeList(nullptr)
    , m_AllocationAllowed(true)
    , m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

// Block sizes need not be multiples of the pointer size, so links are copied as bytes.
void* MemoryPool::NextFree(const void* block)
{
    void* next;
    memcpy(&next, block, sizeof(next));
    return next;
}

void MemoryPool::SetNextFree(void* block, void* next)
{
    memcpy(block, &next, sizeof(next));
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        ErrorString(Format("requested larger amount than block size! requested: %zu, blocksize: %d",
                           size, m_BlockSize));
        return nullptr;
    }
    if (m_HeadOfFreeList == nullptr)
        AllocNewBubble();
    void* block = m_HeadOfFreeList;
    // The link must be read before the block is handed out, because the caller's data overwrites
    // it.
    if (block != nullptr)
        m_HeadOfFreeList = NextFree(block);
    return block;
}

void MemoryPool::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    SetNextFree(ptr, m_HeadOfFreeList);
    m_HeadOfFreeList = ptr;
}

void MemoryPool::AllocNewBubble()
{
    if (!m_AllocationAllowed)
        return;
    char* bubble = static_cast<char*>(VEKTU_MALLOC(m_Label, m_BubbleSize));
    if (bubble == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Bubbles.push_back(reinterpret_cast<Bubble*>(bubble));
    // The last block is linked separately, so no link points past the final whole block.
    char* last = bubble + static_cast<size_t>(m_BlocksPerBubble - 1) * m_BlockSize;
    for (char* block = bubble; block < last; block += m_BlockSize)
        SetNextFree(block, block + m_BlockSize);
    SetNextFree(last, m_HeadOfFreeList);
    m_HeadOfFreeList = bubble;
}

void MemoryPool::DeallocateAll()
{
    for (Bubble* bubble : m_Bubbles)
        VEKTU_FREE(m_Label, bubble);
    m_Bubbles.clear();
    m_HeadOfFreeList = nullptr;
}
