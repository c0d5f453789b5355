#pragma once

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/PageBitTree.h"
#include "Runtime/Allocator/SmallBlockHeap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

// The general heap allocator of the memory manager. Every block gets an AllocationHeader, and the
// allocator answers exactly whether it made a pointer. Blocks of up to SmallBlockHeap::kMaxSize
// bytes at alignments up to 16 are carved from chunks of one block size (when the low-level layer
// can hand out chunks); every other block is one low-level block recorded in a page bit tree.
// Alignments are powers of two up to 2^15 (others are rounded up; larger ones are refused). Any
// thread may allocate and free: the counters, the chunks and the tree are guarded by one lock,
// while the system heap is called outside it.
template <class LLAllocator>
class VektuDefaultAllocator : public BaseAllocator
{
public:
    static const int kMaxAlignment = 1 << 15;

    explicit VektuDefaultAllocator(const char* name);

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetProfilerHeader(const void* ptr) const override;

private:
    // The power of two at or above the requested alignment (at least 1); 0 when above the
    // largest the header can record.
    static size_t NormalizeAlignment(int align);
    // The bytes counted as bookkeeping for a block with this alignment: its header and the most
    // padding it can need, whichever way the block is made.
    static size_t GetOverhead(size_t alignment) { return alignment + sizeof(AllocationHeader) - 1; }
    // The data goes at the next multiple of the alignment above raw + 15.
    static size_t GetPadding(const char* raw, size_t alignment)
    {
        const uintptr_t lastHeaderByte =
            reinterpret_cast<uintptr_t>(raw) + sizeof(AllocationHeader) - 1;
        return alignment - 1 - (lastHeaderByte & (alignment - 1));
    }
    // The header keeps the size in 63 bits and the low-level layer adds its own prefix.
    static bool IsSizeTooLarge(size_t size, size_t overhead)
    {
        return size > (SIZE_MAX >> 2) - overhead;
    }
    static SmallBlockHeap::ChunkSource GetChunkSource();
    // Places the header and the data in a low-level block; answers the data pointer.
    char* PlaceBlock(char* raw, size_t size, size_t alignment) const;
    static char* GetLowLevelBlock(const void* data);
    // Under the lock: a small block with its header written; null when no chunk can be had.
    void* AllocateSmallBlock(size_t size, size_t alignment);
    // Registers a new low-level block under the lock; false when the tree cannot hold it.
    bool RegisterBlock(const void* data, size_t size, size_t overhead);
    // Under the lock: resizes a small block in place, or moves it when its block size does not
    // serve the new size or alignment.
    void* ReallocateSmallBlock(std::unique_lock<std::mutex>& lock, SmallBlockHeap::Chunk* chunk,
                               void* ptr, size_t size, size_t alignment, int align);
    void UpdateReservedSize() { SetReservedSizeTotal(m_SmallBlocks.GetReservedBytes()); }

    mutable std::mutex m_Lock;
    SmallBlockHeap m_SmallBlocks;
    PageBitTree m_PageTree;
};

template <class LLAllocator>
size_t VektuDefaultAllocator<LLAllocator>::NormalizeAlignment(int align)
{
    if (align > kMaxAlignment)
        return 0;
    if (align > 0 && (align & (align - 1)) == 0)
        return static_cast<size_t>(align);
    size_t alignment = 1;
    while (alignment < static_cast<size_t>(std::max(align, 1)))
        alignment <<= 1;
    return alignment;
}

// A low-level layer without chunks (a test's scripted heap) serves every block on its own.
template <class LLAllocator>
SmallBlockHeap::ChunkSource VektuDefaultAllocator<LLAllocator>::GetChunkSource()
{
    if constexpr (requires { LLAllocator::AllocateChunk(size_t{}); })
        return {LLAllocator::AllocateChunk, LLAllocator::FreeChunk};
    else
        return {nullptr, nullptr};
}

template <class LLAllocator>
VektuDefaultAllocator<LLAllocator>::VektuDefaultAllocator(const char* name)
    : BaseAllocator(name)
    , m_SmallBlocks(GetChunkSource())
{
}

template <class LLAllocator>
char* VektuDefaultAllocator<LLAllocator>::PlaceBlock(char* raw, size_t size, size_t alignment) const
{
    const size_t padding = GetPadding(raw, alignment);
    char* data = raw + padding + sizeof(AllocationHeader);
    AllocationHeader::Of(data)->Set(size, padding, GetAllocatorIdentifier(),
                                    __builtin_ctzll(alignment));
    return data;
}

template <class LLAllocator>
char* VektuDefaultAllocator<LLAllocator>::GetLowLevelBlock(const void* data)
{
    const AllocationHeader* header = AllocationHeader::Of(data);
    return reinterpret_cast<char*>(const_cast<AllocationHeader*>(header)) - header->GetPadding();
}

template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::AllocateSmallBlock(size_t size, size_t alignment)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    char* data = m_SmallBlocks.Allocate(size);
    if (data == nullptr)
        return nullptr;
    // The block starts 16-aligned, so the header needs no padding before it.
    PlaceBlock(data - sizeof(AllocationHeader), size, alignment);
    RegisterAllocationData(size, GetOverhead(alignment));
    UpdateReservedSize();
    return data;
}

template <class LLAllocator>
bool VektuDefaultAllocator<LLAllocator>::RegisterBlock(const void* data, size_t size,
                                                       size_t overhead)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const size_t nodeMemory = m_PageTree.GetNodeMemory();
    if (!m_PageTree.Insert(data))
        return false;
    RegisterAllocationData(size, overhead);
    AddBookKeeping(static_cast<ptrdiff_t>(m_PageTree.GetNodeMemory() - nodeMemory));
    return true;
}

template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    const size_t alignment = NormalizeAlignment(align);
    if (size == 0 || alignment == 0)
        return nullptr;
    if (m_SmallBlocks.Serves(size, alignment))
        return AllocateSmallBlock(size, alignment);
    const size_t overhead = GetOverhead(alignment);
    if (IsSizeTooLarge(size, overhead))
        return nullptr;
    char* raw = static_cast<char*>(LLAllocator::Malloc(size + overhead));
    if (raw == nullptr)
        return nullptr;
    char* data = PlaceBlock(raw, size, alignment);
    if (!RegisterBlock(data, size, overhead))
    {
        LLAllocator::Free(raw);
        return nullptr;
    }
    return data;
}

template <class LLAllocator>
bool VektuDefaultAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (SmallBlockHeap::Chunk* chunk = m_SmallBlocks.FindLiveBlock(ptr))
        {
            const AllocationHeader* header = AllocationHeader::Of(ptr);
            RegisterDeallocationData(header->GetSize(), GetOverhead(header->GetAlignment()));
            m_SmallBlocks.Deallocate(chunk, ptr);
            UpdateReservedSize();
            return true;
        }
        const size_t nodeMemory = m_PageTree.GetNodeMemory();
        if (!m_PageTree.Remove(ptr))
            return false;
        const AllocationHeader* header = AllocationHeader::Of(ptr);
        RegisterDeallocationData(header->GetSize(), GetOverhead(header->GetAlignment()));
        AddBookKeeping(-static_cast<ptrdiff_t>(nodeMemory - m_PageTree.GetNodeMemory()));
    }
    LLAllocator::Free(GetLowLevelBlock(ptr));
    return true;
}

template <class LLAllocator>
void VektuDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::ReallocateSmallBlock(std::unique_lock<std::mutex>& lock,
                                                               SmallBlockHeap::Chunk* chunk,
                                                               void* ptr, size_t size,
                                                               size_t alignment, int align)
{
    AllocationHeader* header = AllocationHeader::Of(ptr);
    const size_t oldSize = header->GetSize();
    if (header->GetAlignment() == alignment && m_SmallBlocks.ResizeInPlace(chunk, ptr, size))
    {
        RegisterDeallocationData(oldSize, GetOverhead(alignment));
        RegisterAllocationData(size, GetOverhead(alignment));
        PlaceBlock(static_cast<char*>(ptr) - sizeof(AllocationHeader), size, alignment);
        return ptr;
    }
    lock.unlock();
    return MoveToNewAllocation(ptr, oldSize, size, align);
}

// The lock is held across the system reallocation: were it released, the system could hand the
// old address to another thread, whose registration this one would then remove.
template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    const size_t alignment = NormalizeAlignment(align);
    if (alignment == 0)
        return nullptr;
    std::unique_lock<std::mutex> lock(m_Lock);
    if (SmallBlockHeap::Chunk* chunk = m_SmallBlocks.FindLiveBlock(ptr))
        return ReallocateSmallBlock(lock, chunk, ptr, size, alignment, align);
    if (!m_PageTree.Contains(ptr))
        return nullptr;
    const AllocationHeader* header = AllocationHeader::Of(ptr);
    // A different padding rule would cut the data short when the block shrinks.
    if (header->GetAlignment() != alignment)
    {
        lock.unlock();
        return MoveToNewAllocation(ptr, header->GetSize(), size, align);
    }
    const size_t overhead = GetOverhead(alignment);
    if (IsSizeTooLarge(size, overhead))
        return nullptr;
    const size_t oldSize = header->GetSize();
    const size_t oldPadding = header->GetPadding();

    char* raw = static_cast<char*>(LLAllocator::Realloc(GetLowLevelBlock(ptr), size + overhead));
    if (raw == nullptr)
        return nullptr;
    const size_t padding = GetPadding(raw, alignment);
    char* data = raw + padding + sizeof(AllocationHeader);
    const size_t nodeMemory = m_PageTree.GetNodeMemory();
    m_PageTree.Remove(ptr);
    const bool registered = m_PageTree.Insert(data);
    RegisterDeallocationData(oldSize, overhead);
    if (registered)
        RegisterAllocationData(size, overhead);
    AddBookKeeping(static_cast<ptrdiff_t>(m_PageTree.GetNodeMemory() - nodeMemory));
    lock.unlock();

    if (!registered)
    {
        // Not even a tree node could be had: the block is given up like a failed allocation.
        LLAllocator::Free(raw);
        return nullptr;
    }
    if (padding != oldPadding)
        memmove(data, raw + oldPadding + sizeof(AllocationHeader), std::min(oldSize, size));
    PlaceBlock(raw, size, alignment);
    return data;
}

template <class LLAllocator>
bool VektuDefaultAllocator<LLAllocator>::Contains(const void* ptr) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_SmallBlocks.FindLiveBlock(ptr) != nullptr || m_PageTree.Contains(ptr);
}

template <class LLAllocator>
size_t VektuDefaultAllocator<LLAllocator>::GetPtrSize(const void* ptr) const
{
    return AllocationHeader::Of(ptr)->GetSize();
}

template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::GetProfilerHeader(const void* ptr) const
{
    return const_cast<void*>(ptr);
}
