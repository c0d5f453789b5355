#pragma once

#include <atomic>
#include <cstddef>

// The interface every allocator of the memory manager shares, with the counters it reports.
// Each allocator is serialised by its own means (a lock, or use by one thread only); the counters
// kept here are written only inside that serialisation and may be read from any thread at any
// time. An allocator that threads use at once without a lock keeps counters of its own and
// answers the counter queries from them.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int align) = 0;
    // The base refuses: null.
    virtual void* Reallocate(void* ptr, size_t size, int align);
    virtual void Deallocate(void* ptr) = 0;
    virtual bool Contains(const void* ptr) const = 0;
    // Frees ptr when this allocator made it and answers whether it did. The memory manager frees
    // through this, so that an allocator can answer and free in one step.
    virtual bool TryDeallocate(void* ptr);
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalAllocatedBytes.load(); }
    // Allocated plus bookkeeping bytes.
    virtual size_t GetAllocatorSizeTotalUsed() const;
    virtual size_t GetReservedSizeTotal() const { return m_TotalReservedBytes.load(); }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakAllocatedBytes.load(); }
    // Counts of blocks by size class (2^j to 2^(j+1) - 1 bytes); the base keeps none.
    virtual void GetFreeBlockCount(int* counts, int classCount);
    virtual void GetUsedBlockCount(int* counts, int classCount);
    virtual size_t GetPtrSize(const void*) const { return 0; }
    virtual void* GetProfilerHeader(const void*) const { return nullptr; }
    virtual const char* GetName() const { return m_Name; }

    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }
    virtual size_t GetBookKeepingMemorySize() const { return m_BookKeepingMemoryUsage.load(); }
    virtual size_t GetNumberOfAllocations() const { return m_NumAllocations.load(); }

protected:
    // Reallocation by copy: a new block, the bytes both sizes share, then the old block freed.
    // Null, with the old block untouched, when the new one cannot be had.
    void* MoveToNewAllocation(void* ptr, size_t oldSize, size_t size, int align);

    void RegisterAllocationData(size_t size, size_t overhead)
    {
        Add(m_TotalAllocatedBytes, size);
        Add(m_BookKeepingMemoryUsage, overhead);
        const size_t allocated = m_TotalAllocatedBytes.load(std::memory_order_relaxed);
        if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
            m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
        Add(m_NumAllocations, 1);
    }
    void RegisterDeallocationData(size_t size, size_t overhead)
    {
        Add(m_TotalAllocatedBytes, 0 - size);
        Add(m_BookKeepingMemoryUsage, 0 - overhead);
        Add(m_NumAllocations, 0 - static_cast<size_t>(1));
    }
    // Tracking structures that are not a block's overhead (a signed change in bytes).
    void AddBookKeeping(ptrdiff_t bytes)
    {
        Add(m_BookKeepingMemoryUsage, static_cast<size_t>(bytes));
    }
    void SetReservedSizeTotal(size_t bytes)
    {
        m_TotalReservedBytes.store(bytes, std::memory_order_relaxed);
    }

private:
    // Writers are serialised by the allocator, so a plain load and store suffices: no locked
    // instruction on the allocation path, and readers never see a torn value. Sizes wrap, so
    // adding the two's complement subtracts.
    static void Add(std::atomic<size_t>& counter, size_t value)
    {
        counter.store(counter.load(std::memory_order_relaxed) + value, std::memory_order_relaxed);
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    std::atomic<size_t> m_TotalAllocatedBytes{0};
    std::atomic<size_t> m_TotalReservedBytes{0};
    std::atomic<size_t> m_BookKeepingMemoryUsage{0};
    std::atomic<size_t> m_PeakAllocatedBytes{0};
    std::atomic<size_t> m_NumAllocations{0};
};
