/*
 * Forwards each call to the allocator that the calling thread stored in tCurrentAllocator. A
 * thread calls ThreadInitialize before it allocates and ThreadCleanup when it is done; outside
 * that span allocation returns null and freeing does nothing. Each thread reads and writes only
 * its own pointer, so no lock is needed here.
 */
#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/StackAllocator.h"

template <class UnderlyingAllocator>
thread_local UnderlyingAllocator* TLSAllocator<UnderlyingAllocator>::tCurrentAllocator = nullptr;

template <class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::TLSAllocator(const char* name)
    : BaseAllocator(name)
{
}

template <class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::~TLSAllocator()
{
    // Other threads' pointers stay as they are, and the allocator pointed to is not destroyed.
    tCurrentAllocator = nullptr;
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadInitialize(UnderlyingAllocator* allocator)
{
    // An earlier pointer is overwritten, not destroyed, so ThreadCleanup has to fetch it first.
    tCurrentAllocator = allocator;
}

template <class UnderlyingAllocator>
UnderlyingAllocator* TLSAllocator<UnderlyingAllocator>::ThreadCleanup()
{
    UnderlyingAllocator* allocator = tCurrentAllocator;
    // Cleared before the return, so a second call answers null instead of handing out the same
    // allocator twice.
    tCurrentAllocator = nullptr;
    return allocator;
}

template <class UnderlyingAllocator>
UnderlyingAllocator* TLSAllocator<UnderlyingAllocator>::GetCurrentAllocator() const
{
    return tCurrentAllocator;
}

template <class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Allocate(size_t size, int align)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
}

template <class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Reallocate(void* ptr, size_t size, int align)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Reallocate(ptr, size, align) : nullptr;
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::Deallocate(void* ptr)
{
    // The block goes to the calling thread's allocator, so it must be freed on a thread holding
    // the allocator that made it.
    if (UnderlyingAllocator* allocator = GetCurrentAllocator())
        allocator->Deallocate(ptr);
}

template <class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::Contains(const void* ptr) const
{
    return AskCurrent([&](const UnderlyingAllocator& allocator) { return allocator.Contains(ptr); },
                      false);
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatedMemorySize() const
{
    // The size_t fallback sets AskCurrent's result type; a plain 0 would make it int and cut large
    // sizes short.
    return AskCurrent([&](const UnderlyingAllocator& allocator)
                      { return allocator.GetAllocatedMemorySize(); },
                      size_t{0});
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatorSizeTotalUsed() const
{
    return AskCurrent([&](const UnderlyingAllocator& allocator)
                      { return allocator.GetAllocatorSizeTotalUsed(); },
                      size_t{0});
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetReservedSizeTotal() const
{
    return AskCurrent([&](const UnderlyingAllocator& allocator)
                      { return allocator.GetReservedSizeTotal(); },
                      size_t{0});
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetPeakAllocatedMemorySize() const
{
    return AskCurrent([&](const UnderlyingAllocator& allocator)
                      { return allocator.GetPeakAllocatedMemorySize(); },
                      size_t{0});
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetPtrSize(const void* ptr) const
{
    return AskCurrent(
        [&](const UnderlyingAllocator& allocator) { return allocator.GetPtrSize(ptr); }, size_t{0});
}

template <class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::GetProfilerHeader(const void* ptr) const
{
    // The cast makes the result type void*; a bare nullptr would deduce std::nullptr_t, which
    // cannot hold the answer.
    return AskCurrent([&](const UnderlyingAllocator& allocator)
                      { return allocator.GetProfilerHeader(ptr); },
                      static_cast<void*>(nullptr));
}

// The member bodies are defined in this source file, so another underlying allocator needs its own
// instantiation here to link.
template class TLSAllocator<StackAllocator>;
