#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemLabelId.h"
#include "Runtime/Allocator/STLAllocator.h"

#include <cstddef>
#include <string>

class StackAllocator;
template <class UnderlyingAllocator>
class TLSAllocator;

// Text of the memory reports, kept in temporary memory.
typedef std::basic_string<char, std::char_traits<char>,
                          stl_allocator<char, kMemMemoryProfilerStringTemp>>
    ProfilerString;

// Maps every memory label to the allocator that serves it, reports failed allocations with a
// memory overview, and gives engine threads their temporary stack allocators. It is made by the
// first allocation of the process from a static block (it never depends on the heap it manages)
// and lives until the process ends. It takes no lock of its own: each allocator guards itself.
//
// Allocators, in list order: "ALLOC_TEMP_THREAD" (the separator and every temporary label),
// "ALLOC_DEFAULT" (every other label), "IOS new_delete" (kMemNewDelete), "ALLOC_GAMEOBJECT"
// (kMemBaseObject), "ALLOC_GFX" (geometry, vertex and texture labels) and "ALLOC_PROFILER".
class MemoryManager
{
public:
    static const int kMaxAllocators = 16;

    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // Null for a size of 0; on failure null, reported unless the options ask for quiet. Inline,
    // like Deallocate, so that the entry points reach the allocator without a call of their own.
    void* Allocate(size_t size, int align, MemLabelId label, int options, const char* file,
                   int line)
    {
        if (size == 0)
            return nullptr;
        BaseAllocator* allocator = GetAllocator(label);
        void* ptr = allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
        if (ptr == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportFailedAllocation(size, align, label, file, line);
        return ptr;
    }
    // A pointer no allocator claims is resized by the system heap directly.
    void* Reallocate(void* ptr, size_t size, int align, MemLabelId label, int options,
                     const char* file, int line);
    // Returns the block to the allocator that made it, whatever the label; a pointer no allocator
    // claims goes to the system heap.
    void Deallocate(void* ptr, MemLabelId label)
    {
        if (ptr == nullptr)
            return;
        BaseAllocator* allocator = GetAllocator(label);
        if (allocator == nullptr || !allocator->TryDeallocate(ptr))
            Deallocate(ptr);
    }
    void Deallocate(void* ptr);

    // Null for a number that names no label. A temporary label on a thread without a stack
    // allocator is served by the default allocator. Inline: every allocation and free asks.
    BaseAllocator* GetAllocator(MemLabelId label)
    {
        if (label < 0 || label >= kMemLabelCount)
            return nullptr;
        BaseAllocator* allocator = m_AllocatorMap[label];
        return allocator != m_TempAllocatorBase || HasTemporaryStack()
                   ? allocator
                   : m_AllocatorMap[kMemDefault];
    }
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr);
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }

    // Gives the calling thread a temporary stack allocator of this many bytes, unless it has one.
    void ThreadInitialize(size_t size);
    // Detaches the calling thread's temporary stack allocator and destroys it.
    void ThreadCleanup();
    // Called once per frame. Temporary memory is freed only by its owners: nothing is released.
    void PurgeTemporaryAllocator();

    // The system-heap layer under the default allocators: a 16-byte prefix whose first word holds
    // the requested size precedes every block. LowLevelCAllocate zeroes the whole block.
    static void* LowLevelAllocate(size_t size);
    static void* LowLevelCAllocate(size_t count, size_t size);
    static void* LowLevelReallocate(void* ptr, size_t size);
    static void LowLevelFree(void* ptr);

private:
    friend MemoryManager& GetMemoryManager();
    // Makes the one manager from the static block; GetMemoryManager calls it once.
    static MemoryManager* Create();
    // Whether the calling thread has a temporary stack allocator with a block.
    bool HasTemporaryStack() const;
    void ReportFailedAllocation(size_t size, int align, MemLabelId label, const char* file,
                                int line);
    void PrintShortMemoryStats(ProfilerString& report, MemLabelId label);

    TLSAllocator<StackAllocator>* m_TempAllocator;
    // The same allocator seen through its base, for the label lookup.
    BaseAllocator* m_TempAllocatorBase;
    BaseAllocator* m_Allocators[kMaxAllocators];
    int m_NumAllocators;
    BaseAllocator* m_AllocatorMap[kMemLabelCount];
};

// Made on the first call. Inline, so that the entry points pay one test rather than a call.
inline MemoryManager& GetMemoryManager()
{
    static MemoryManager* manager = MemoryManager::Create();
    return *manager;
}

// printf-style formatting through a 10240-byte buffer into temporary memory.
ProfilerString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
