#pragma once

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/PageBitTree.h"
#include "Runtime/Allocator/ThreadHeaps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

// The general heap allocator of the memory manager. Every block gets an AllocationHeader, and the
// allocator answers exactly whether it made a pointer. Blocks of up to SmallBlockHeap::kMaxSize
// bytes at alignments up to 16 are carved from chunks of one block size (when the low-level layer
// can hand out chunks) by the calling thread's own heap, without a lock; every other block is one
// low-level block recorded in a page bit tree under the tree's lock, with the system heap called
// outside it. Alignments are powers of two up to 2^15 (others are rounded up; larger ones are
// refused). Any thread may allocate and free any block. The counters are kept per thread heap
// and summed when read (ShardedAllocationCounters), so they stay exact.
template <class LLAllocator>
class VektuDefaultAllocator : public BaseAllocator
{
public:
    static const int kMaxAlignment = 1 << 15;

    explicit VektuDefaultAllocator(const char* name);

    void* Allocate(size_t size, int align) override;
    // The common allocation, whole: a small block at an alignment up to 16 from the calling
    // thread's heap, from a chunk that keeps room, that raises no peak. Null, with nothing
    // changed, for any other, which Allocate serves.
    void* TryAllocateQuickly(size_t size, int align);
    // The common free, whole: a small block of the calling thread's heap whose chunk was not full
    // and keeps other live blocks. False, with nothing changed, for any other pointer, which
    // TryDeallocate serves.
    bool TryDeallocateQuickly(void* ptr);
    // TryDeallocate once TryDeallocateQuickly answered false.
    __attribute__((noinline)) bool TryDeallocateSlowly(void* ptr);
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetProfilerHeader(const void* ptr) const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    size_t GetNumberOfAllocations() const override;

private:
    typedef ThreadHeaps::Heap Heap;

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
    static SmallBlockChunkPool::ChunkSource GetChunkSource();
    // Places the header and the data in a low-level block; answers the data pointer.
    char* PlaceBlock(char* raw, size_t size, size_t alignment) const;
    static char* GetLowLevelBlock(const void* data);
    // Whether the low-level layer hands out chunks for small blocks.
    static constexpr bool kHasChunks = requires { LLAllocator::AllocateChunk(size_t{}); };
    // A small block at a power-of-two alignment up to 16: the path every such allocation takes
    // on a thread that holds its heap, written out in full.
    static bool IsPlainSmallRequest(size_t size, int align)
    {
        return kHasChunks && size - 1 < SmallBlockHeap::kMaxSize &&
               static_cast<unsigned>(align) - 1 < SmallBlockHeap::kAlignment &&
               (align & (align - 1)) == 0;
    }
    // Every other allocation.
    __attribute__((noinline)) void* AllocateAnyBlock(size_t size, int align);
    // A small block of the heap with its header written; null when no chunk can be had.
    void* AllocateSmallBlock(Heap& heap, size_t size, size_t alignment);
    __attribute__((noinline)) void* AllocateLargeBlock(Heap& heap, size_t size, size_t alignment);
    void FreeSmallBlock(Heap& heap, SmallBlockHeap::Chunk* chunk, uint32_t index, void* ptr);
    __attribute__((noinline)) void FreeSmallBlockWithoutHeap(SmallBlockHeap::Chunk* chunk,
                                                             uint32_t index, void* ptr);
    __attribute__((noinline)) bool TryDeallocateLargeBlock(void* ptr);
    // Records a new low-level block in the tree; false when the tree cannot hold it.
    bool RegisterBlock(Heap& heap, const void* data, size_t size, size_t overhead);
    // Resizes a small block in place, or moves it when its block size does not serve the new
    // size or alignment.
    void* ReallocateSmallBlock(SmallBlockHeap::Chunk* chunk, void* ptr, size_t size,
                               size_t alignment, int align);
    void* ReallocateLargeBlock(void* ptr, size_t size, size_t alignment, int align);
    // Counts a change of the tree's node memory as bookkeeping.
    void CountNodeMemory(Heap& heap, size_t before);

    ThreadHeaps m_Heaps;
    mutable std::mutex m_TreeLock;
    PageBitTree m_PageTree;
};

template <class LLAllocator>
size_t VektuDefaultAllocator<LLAllocator>::NormalizeAlignment(int align)
{
    if (__builtin_expect(align > 0 && (align & (align - 1)) == 0 && align <= kMaxAlignment, 1))
        return static_cast<size_t>(align);
    if (align > kMaxAlignment)
        return 0;
    size_t alignment = 1;
    while (alignment < static_cast<size_t>(std::max(align, 1)))
        alignment <<= 1;
    return alignment;
}

// A low-level layer without chunks (a test's scripted heap) serves every block on its own.
template <class LLAllocator>
SmallBlockChunkPool::ChunkSource VektuDefaultAllocator<LLAllocator>::GetChunkSource()
{
    if constexpr (requires { LLAllocator::AllocateChunk(size_t{}); })
        return {LLAllocator::AllocateChunk, LLAllocator::FreeChunk};
    else
        return {nullptr, nullptr};
}

template <class LLAllocator>
VektuDefaultAllocator<LLAllocator>::VektuDefaultAllocator(const char* name)
    : BaseAllocator(name)
    , m_Heaps(GetChunkSource())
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
inline void* VektuDefaultAllocator<LLAllocator>::AllocateSmallBlock(Heap& heap, size_t size,
                                                                    size_t alignment)
{
    char* data = heap.blocks.Allocate(size);
    if (__builtin_expect(data == nullptr, 0))
        return nullptr;
    // The block starts 16-aligned, so the header needs no padding before it.
    AllocationHeader::Of(data)->Set(size, 0, GetAllocatorIdentifier(), __builtin_ctzll(alignment));
    m_Heaps.GetCounters().RegisterAllocation(heap.counters, size, GetOverhead(alignment));
    return data;
}

template <class LLAllocator>
void VektuDefaultAllocator<LLAllocator>::CountNodeMemory(Heap& heap, size_t before)
{
    m_Heaps.GetCounters().AddBookKeeping(
        heap.counters, static_cast<ptrdiff_t>(m_PageTree.GetNodeMemory() - before));
}

template <class LLAllocator>
bool VektuDefaultAllocator<LLAllocator>::RegisterBlock(Heap& heap, const void* data, size_t size,
                                                       size_t overhead)
{
    std::lock_guard<std::mutex> lock(m_TreeLock);
    const size_t nodeMemory = m_PageTree.GetNodeMemory();
    if (!m_PageTree.Insert(data))
        return false;
    m_Heaps.GetCounters().RegisterAllocation(heap.counters, size, overhead);
    CountNodeMemory(heap, nodeMemory);
    return true;
}

template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::AllocateLargeBlock(Heap& heap, size_t size,
                                                             size_t alignment)
{
    const size_t overhead = GetOverhead(alignment);
    if (IsSizeTooLarge(size, overhead))
        return nullptr;
    char* raw = static_cast<char*>(LLAllocator::Malloc(size + overhead));
    if (raw == nullptr)
        return nullptr;
    char* data = PlaceBlock(raw, size, alignment);
    if (!RegisterBlock(heap, data, size, overhead))
    {
        LLAllocator::Free(raw);
        return nullptr;
    }
    return data;
}

template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    if (void* data = TryAllocateQuickly(size, align); __builtin_expect(data != nullptr, 1))
        return data;
    return AllocateAnyBlock(size, align);
}

template <class LLAllocator>
inline void* VektuDefaultAllocator<LLAllocator>::TryAllocateQuickly(size_t size, int align)
{
    if (__builtin_expect(!IsPlainSmallRequest(size, align), 0))
        return nullptr;
    Heap* heap = m_Heaps.GetCurrentHeap();
    if (__builtin_expect(heap == nullptr, 0))
        return nullptr;
    ShardedAllocationCounters& counters = m_Heaps.GetCounters();
    if (__builtin_expect(!counters.IsBelowPeakMark(heap->counters, size), 0))
        return nullptr;
    char* data = heap->blocks.TryAllocateQuickly(size);
    if (__builtin_expect(data == nullptr, 0))
        return nullptr;
    const size_t alignment = static_cast<size_t>(align);
    // The block starts 16-aligned, so the header needs no padding before it.
    AllocationHeader::Of(data)->Set(size, 0, GetAllocatorIdentifier(), __builtin_ctzll(alignment));
    counters.RegisterAllocationBelowPeakMark(heap->counters, size, GetOverhead(alignment));
    return data;
}

template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::AllocateAnyBlock(size_t size, int align)
{
    const size_t alignment = NormalizeAlignment(align);
    if (size == 0 || alignment == 0)
        return nullptr;
    return m_Heaps.WithHeap(
        [&](Heap& heap)
        {
            return heap.blocks.Serves(size, alignment) ? AllocateSmallBlock(heap, size, alignment)
                                                       : AllocateLargeBlock(heap, size, alignment);
        });
}

template <class LLAllocator>
inline void VektuDefaultAllocator<LLAllocator>::FreeSmallBlock(Heap& heap,
                                                               SmallBlockHeap::Chunk* chunk,
                                                               uint32_t index, void* ptr)
{
    const AllocationHeader* header = AllocationHeader::Of(ptr);
    m_Heaps.GetCounters().RegisterDeallocation(heap.counters, header->GetSize(),
                                               GetOverhead(header->GetAlignment()));
    heap.blocks.Deallocate(chunk, index, ptr);
}

template <class LLAllocator>
void VektuDefaultAllocator<LLAllocator>::FreeSmallBlockWithoutHeap(SmallBlockHeap::Chunk* chunk,
                                                                   uint32_t index, void* ptr)
{
    m_Heaps.WithHeap([&](Heap& heap) { FreeSmallBlock(heap, chunk, index, ptr); });
}

template <class LLAllocator>
bool VektuDefaultAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    return TryDeallocateQuickly(ptr) || TryDeallocateSlowly(ptr);
}

template <class LLAllocator>
inline bool VektuDefaultAllocator<LLAllocator>::TryDeallocateQuickly(void* ptr)
{
    uint32_t index;
    SmallBlockHeap::Chunk* chunk = m_Heaps.GetPool().FindLiveBlock(ptr, &index);
    if (__builtin_expect(chunk == nullptr, 0))
        return false;
    Heap* heap = m_Heaps.GetCurrentHeap();
    if (__builtin_expect(heap == nullptr, 0))
        return false;
    const SmallBlockHeap::Chunk::Geometry* geometry = heap->blocks.FindQuickFree(chunk);
    if (__builtin_expect(geometry == nullptr, 0))
        return false;
    // Read while the block is live: freeing it poisons the header space under the sanitizer.
    const AllocationHeader* header = AllocationHeader::Of(ptr);
    const size_t size = header->GetSize();
    const size_t overhead = GetOverhead(header->GetAlignment());
    heap->blocks.DeallocateQuickly(chunk, *geometry, index, ptr);
    m_Heaps.GetCounters().RegisterDeallocation(heap->counters, size, overhead);
    return true;
}

template <class LLAllocator>
bool VektuDefaultAllocator<LLAllocator>::TryDeallocateSlowly(void* ptr)
{
    uint32_t index;
    SmallBlockHeap::Chunk* chunk = m_Heaps.GetPool().FindLiveBlock(ptr, &index);
    if (chunk == nullptr)
        return TryDeallocateLargeBlock(ptr);
    if (Heap* heap = m_Heaps.GetCurrentHeap(); __builtin_expect(heap != nullptr, 1))
        FreeSmallBlock(*heap, chunk, index, ptr);
    else
        FreeSmallBlockWithoutHeap(chunk, index, ptr);
    return true;
}

template <class LLAllocator>
bool VektuDefaultAllocator<LLAllocator>::TryDeallocateLargeBlock(void* ptr)
{
    if (ptr == nullptr)
        return false;
    const AllocationHeader* header = AllocationHeader::Of(ptr);
    size_t nodeMemory;
    {
        std::lock_guard<std::mutex> lock(m_TreeLock);
        nodeMemory = m_PageTree.GetNodeMemory();
        if (!m_PageTree.Remove(ptr))
            return false;
        nodeMemory -= m_PageTree.GetNodeMemory();
    }
    m_Heaps.WithHeap(
        [&](Heap& heap)
        {
            ShardedAllocationCounters& counters = m_Heaps.GetCounters();
            counters.RegisterDeallocation(heap.counters, header->GetSize(),
                                          GetOverhead(header->GetAlignment()));
            counters.AddBookKeeping(heap.counters, -static_cast<ptrdiff_t>(nodeMemory));
        });
    LLAllocator::Free(GetLowLevelBlock(ptr));
    return true;
}

template <class LLAllocator>
void VektuDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::ReallocateSmallBlock(SmallBlockHeap::Chunk* chunk,
                                                               void* ptr, size_t size,
                                                               size_t alignment, int align)
{
    AllocationHeader* header = AllocationHeader::Of(ptr);
    const size_t oldSize = header->GetSize();
    if (header->GetAlignment() != alignment || !SmallBlockHeap::ResizeInPlace(chunk, ptr, size))
        return MoveToNewAllocation(ptr, oldSize, size, align);
    m_Heaps.WithHeap(
        [&](Heap& heap)
        {
            ShardedAllocationCounters& counters = m_Heaps.GetCounters();
            counters.RegisterDeallocation(heap.counters, oldSize, GetOverhead(alignment));
            counters.RegisterAllocation(heap.counters, size, GetOverhead(alignment));
        });
    PlaceBlock(static_cast<char*>(ptr) - sizeof(AllocationHeader), size, alignment);
    return ptr;
}

// The lock is held across the system reallocation: were it released, the system could hand the
// old address to another thread, whose registration this one would then remove.
template <class LLAllocator>
void* VektuDefaultAllocator<LLAllocator>::ReallocateLargeBlock(void* ptr, size_t size,
                                                               size_t alignment, int align)
{
    std::unique_lock<std::mutex> lock(m_TreeLock);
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
    const ptrdiff_t nodeChange = static_cast<ptrdiff_t>(m_PageTree.GetNodeMemory() - nodeMemory);
    lock.unlock();
    m_Heaps.WithHeap(
        [&](Heap& heap)
        {
            ShardedAllocationCounters& counters = m_Heaps.GetCounters();
            counters.RegisterDeallocation(heap.counters, oldSize, overhead);
            if (registered)
                counters.RegisterAllocation(heap.counters, size, overhead);
            counters.AddBookKeeping(heap.counters, nodeChange);
        });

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
void* VektuDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    const size_t alignment = NormalizeAlignment(align);
    if (alignment == 0)
        return nullptr;
    if (SmallBlockHeap::Chunk* chunk = m_Heaps.GetPool().FindLiveBlock(ptr))
        return ReallocateSmallBlock(chunk, ptr, size, alignment, align);
    return ReallocateLargeBlock(ptr, size, alignment, align);
}

template <class LLAllocator>
bool VektuDefaultAllocator<LLAllocator>::Contains(const void* ptr) const
{
    if (m_Heaps.GetPool().FindLiveBlock(ptr) != nullptr)
        return true;
    std::lock_guard<std::mutex> lock(m_TreeLock);
    return m_PageTree.Contains(ptr);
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

template <class LLAllocator>
size_t VektuDefaultAllocator<LLAllocator>::GetAllocatedMemorySize() const
{
    return m_Heaps.GetCounters().GetAllocatedBytes();
}

template <class LLAllocator>
size_t VektuDefaultAllocator<LLAllocator>::GetAllocatorSizeTotalUsed() const
{
    return GetAllocatedMemorySize() + GetBookKeepingMemorySize();
}

template <class LLAllocator>
size_t VektuDefaultAllocator<LLAllocator>::GetReservedSizeTotal() const
{
    return m_Heaps.GetPool().GetReservedBytes();
}

template <class LLAllocator>
size_t VektuDefaultAllocator<LLAllocator>::GetPeakAllocatedMemorySize() const
{
    return m_Heaps.GetCounters().GetPeakAllocatedBytes();
}

template <class LLAllocator>
size_t VektuDefaultAllocator<LLAllocator>::GetBookKeepingMemorySize() const
{
    return m_Heaps.GetCounters().GetBookKeepingBytes();
}

template <class LLAllocator>
size_t VektuDefaultAllocator<LLAllocator>::GetNumberOfAllocations() const
{
    return m_Heaps.GetCounters().GetAllocations();
}
