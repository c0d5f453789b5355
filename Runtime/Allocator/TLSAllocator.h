#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

// The temporary allocator of the memory manager: one allocator per thread, held in a
// thread-local value. Allocation calls go to the calling thread's allocator, which the memory
// manager only routes here when the thread has one; ownership and size queries answer false or 0
// on a thread without one. The thread-local value belongs to the underlying allocator's type, so
// the program has one TLSAllocator of each.
template <class UnderlyingAllocator>
class TLSAllocator : public BaseAllocator
{
public:
    explicit TLSAllocator(const char* name);
    // Clears the calling thread's value.
    ~TLSAllocator() override;

    // Stores the calling thread's allocator.
    void ThreadInitialize(UnderlyingAllocator* allocator);
    // Clears the calling thread's value and returns the old one for the caller to destroy.
    UnderlyingAllocator* ThreadCleanup();
    UnderlyingAllocator* GetCurrentAllocator() const;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetProfilerHeader(const void* ptr) const override;

private:
    // The calling thread's allocator's answer, or the fallback on a thread without one.
    template <class Result, class Query>
    Result AskCurrent(Query query, Result fallback) const
    {
        const UnderlyingAllocator* allocator = GetCurrentAllocator();
        return allocator != nullptr ? query(*allocator) : fallback;
    }

    static thread_local UnderlyingAllocator* tCurrentAllocator;
};
