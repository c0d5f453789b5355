#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/MemLabelId.h"
#include "Runtime/Allocator/STLAllocator.h"

#include <atomic>
#include <cstddef>
#include <string>

class StackAllocator;
template <class UnderlyingAllocator>
class TLSAllocator;
template <class LLAllocator>
class VektuDefaultAllocator;
struct LowLevelAllocator;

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

    // Null for a size of 0; on failure null, reported unless the options ask for quiet. Hidden,
    // as Deallocate, so that the entry points in the same file may take it in whole.
    __attribute__((visibility("hidden"))) void* Allocate(size_t size, int align, MemLabelId label,
                                                         int options, const char* file, int line);
    // A pointer no allocator claims is resized by the system heap directly.
    void* Reallocate(void* ptr, size_t size, int align, MemLabelId label, int options,
                     const char* file, int line);
    // Returns the block to the allocator that made it, whatever the label; a pointer no allocator
    // claims goes to the system heap.
    __attribute__((visibility("hidden"))) void Deallocate(void* ptr, MemLabelId label);
    __attribute__((noinline)) void Deallocate(void* ptr);
    // Allocate and Deallocate on the one manager, which the paths off the common ones make on
    // the first call: the common paths call nothing, so they need no stack frame.
    __attribute__((visibility("hidden"))) static void*
    AllocateOnManager(size_t size, int align, MemLabelId label, int options, const char* file,
                      int line);
    __attribute__((visibility("hidden"))) static void DeallocateOnManager(void* ptr,
                                                                          MemLabelId label);

    // The global operator new and delete: Allocate and Deallocate under kMemNewDelete, whose
    // allocator never changes and needs no instance, so that the common paths call the system
    // heap and nothing else.
    static void* AllocateNewDelete(size_t size, int align, const char* file)
    {
        void* ptr = IphoneNewLabelAllocator::AllocateMarked(size, align);
        if (__builtin_expect(ptr != nullptr || size == 0, 1))
            return ptr;
        ReportFailedNewDelete(size, align, file);
        return nullptr;
    }
    static void DeallocateNewDelete(void* ptr)
    {
        if (__builtin_expect(!IphoneNewLabelAllocator::FreeMarked(ptr), 0))
            DeallocateSlowly(ptr, kMemNewDelete);
    }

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
    typedef VektuDefaultAllocator<LowLevelAllocator> DefaultAllocator;

    friend MemoryManager& GetMemoryManager();
    // Makes the one manager from the static block, once; GetMemoryManager calls it until then.
    __attribute__((noinline)) static MemoryManager& Create();
    // Whether the calling thread has a temporary stack allocator with a block.
    bool HasTemporaryStack() const;
    __attribute__((noinline, cold)) static void ReportFailedNewDelete(size_t size, int align,
                                                                      const char* file);
    // Allocate and Deallocate off their common paths; static, so that the common paths end in a
    // jump to them.
    __attribute__((noinline)) static void* AllocateSlowly(size_t size, int align, MemLabelId label,
                                                          int options, const char* file, int line);
    __attribute__((noinline)) static void DeallocateSlowly(void* ptr, MemLabelId label);
    template <class Allocator>
    void* AllocateFrom(Allocator* allocator, size_t size, int align, MemLabelId label, int options,
                       const char* file, int line)
    {
        if (size == 0)
            return nullptr;
        void* ptr = allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
        if (ptr == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportFailedAllocation(size, align, label, file, line);
        return ptr;
    }
    template <class Allocator>
    void DeallocateFrom(Allocator* allocator, void* ptr)
    {
        if (ptr == nullptr)
            return;
        if (allocator == nullptr || !allocator->TryDeallocate(ptr))
            Deallocate(ptr);
    }
    __attribute__((noinline, cold)) void
    ReportFailedAllocation(size_t size, int align, MemLabelId label, const char* file, int line);
    void PrintShortMemoryStats(ProfilerString& report, MemLabelId label);

    static std::atomic<MemoryManager*> ms_Instance;

    TLSAllocator<StackAllocator>* m_TempAllocator;
    // The same allocator seen through its base, for the label lookup.
    BaseAllocator* m_TempAllocatorBase;
    BaseAllocator* m_Allocators[kMaxAllocators];
    int m_NumAllocators;
    BaseAllocator* m_AllocatorMap[kMemLabelCount];
    // The same map where it names a default allocator (null elsewhere), so that most
    // allocations reach their allocator without a virtual call.
    DefaultAllocator* m_DefaultAllocatorMap[kMemLabelCount];
};

// Made on the first call. Inline, so that the entry points pay one test rather than a call.
inline MemoryManager& GetMemoryManager()
{
    MemoryManager* manager = MemoryManager::ms_Instance.load(std::memory_order_acquire);
    return __builtin_expect(manager != nullptr, 1) ? *manager : MemoryManager::Create();
}

// printf-style formatting through a 10240-byte buffer into temporary memory.
ProfilerString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
