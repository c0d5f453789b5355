/*
 * Routes labelled allocations, reallocations and frees to one of six allocators, and reports
 * failures. The manager and its allocators are built once, inside a static block. An allocation or
 * a free first tries the common path of the label's default allocator and then falls back to the
 * slow functions, where a free can search for the block's real owner. The low-level functions near
 * the end sit beneath the default allocators and use the system heap directly.
 */
#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/VektuDefaultAllocator.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{
typedef VektuDefaultAllocator<LowLevelAllocator> DefaultAllocator;

// Larger than a size_t needs, so that the pointer handed out keeps the block's 16-byte alignment:
// a block at 0x1000 gives 0x1010.
const size_t kLowLevelPrefixSize = 16;
const size_t kReportReserve = 30720;
const int kBlockSizeClasses = 30;

// Adding 15 and clearing the low four bits rounds up to a multiple of 16: 1 gives 16, 16 stays 16
// and 17 gives 32.
constexpr size_t RoundToPiece(size_t size)
{
    return (size + 15) & ~static_cast<size_t>(15);
}

// Room for exactly the manager and its six allocators.
constexpr size_t kPreallocatedSize =
    RoundToPiece(sizeof(MemoryManager)) + RoundToPiece(sizeof(TLSAllocator<StackAllocator>)) +
    4 * RoundToPiece(sizeof(DefaultAllocator)) + RoundToPiece(sizeof(IphoneNewLabelAllocator));

alignas(16) char gPreallocatedMemory[kPreallocatedSize];
size_t gPreallocatedUsed = 0;

// Consecutive pieces of the static block, each rounded up to 16 bytes; null past its end.
void* GetPreallocatedMemory(size_t size)
{
    const size_t piece = RoundToPiece(size);
    if (piece > kPreallocatedSize - gPreallocatedUsed)
        return nullptr;
    void* memory = gPreallocatedMemory + gPreallocatedUsed;
    gPreallocatedUsed += piece;
    return memory;
}

// A further allocator needs its size added to kPreallocatedSize as well, since placement new does
// not check for the null that a full block gives.
template <class Allocator, class... Arguments>
Allocator* CreatePreallocated(Arguments... arguments)
{
    return new (GetPreallocatedMemory(sizeof(Allocator))) Allocator(arguments...);
}

// A failure while a report is being built (the report needs memory too) is not reported again.
thread_local bool tReportingFailure = false;

void* WriteLowLevelPrefix(void* block, size_t size)
{
    // A failed system call stays null here instead of becoming the address 16.
    if (block == nullptr)
        return nullptr;
    *static_cast<size_t*>(block) = size;
    return static_cast<char*>(block) + kLowLevelPrefixSize;
}
} // namespace

MemoryManager::MemoryManager()
    : m_NumAllocators(0)
{
    m_TempAllocator = CreatePreallocated<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD");
    m_TempAllocatorBase = m_TempAllocator;
    BaseAllocator* defaultAllocator = CreatePreallocated<DefaultAllocator>("ALLOC_DEFAULT");
    BaseAllocator* newDelete = CreatePreallocated<IphoneNewLabelAllocator>();
    BaseAllocator* gameObject = CreatePreallocated<DefaultAllocator>("ALLOC_GAMEOBJECT");
    BaseAllocator* gfx = CreatePreallocated<DefaultAllocator>("ALLOC_GFX");
    BaseAllocator* profiler = CreatePreallocated<DefaultAllocator>("ALLOC_PROFILER");
    for (BaseAllocator* allocator : {static_cast<BaseAllocator*>(m_TempAllocator), defaultAllocator,
                                     newDelete, gameObject, gfx, profiler})
        m_Allocators[m_NumAllocators++] = allocator;

    // Broad defaults come first and the exceptions overwrite single entries after, so this order
    // matters. The exceptions move lasting labels only: kMemTextureTemp stays with the temporary
    // allocator.
    for (int label = 0; label < kMemLabelSeparatorId; ++label)
        m_AllocatorMap[label] = defaultAllocator;
    for (int label = kMemLabelSeparatorId; label < kMemLabelCount; ++label)
        m_AllocatorMap[label] = m_TempAllocator;
    m_AllocatorMap[kMemNewDelete] = newDelete;
    m_AllocatorMap[kMemBaseObject] = gameObject;
    for (MemLabelId label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry,
                             kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_AllocatorMap[label] = gfx;
    for (MemLabelId label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_AllocatorMap[label] = profiler;
    // The second map holds the allocator by its concrete type, for calls that need no virtual
    // dispatch. The cast is valid only for the four objects created as DefaultAllocator, so labels
    // served by the others get null and take the slow path.
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        BaseAllocator* allocator = m_AllocatorMap[label];
        const bool isDefault = allocator == defaultAllocator || allocator == gameObject ||
                               allocator == gfx || allocator == profiler;
        m_DefaultAllocatorMap[label] =
            isDefault ? static_cast<DefaultAllocator*>(allocator) : nullptr;
    }
}

// Constant-initialized, so no startup code can reset an instance that an allocating static
// constructor has already stored.
constinit std::atomic<MemoryManager*> MemoryManager::ms_Instance{nullptr};

MemoryManager& MemoryManager::Create()
{
    // A local static is built once, and other threads arriving meanwhile wait for it. The release
    // store pairs with the acquire loads in AllocateOnManager and DeallocateOnManager, so a thread
    // that sees the pointer also sees the filled maps.
    static MemoryManager* manager = CreatePreallocated<MemoryManager>();
    ms_Instance.store(manager, std::memory_order_release);
    return *manager;
}

bool MemoryManager::HasTemporaryStack() const
{
    // Asks for reserved rather than used memory, because an empty stack uses 0 bytes yet exists.
    return m_TempAllocator->GetReservedSizeTotal() != 0;
}

BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i]->Contains(ptr))
            return m_Allocators[i];
    return nullptr;
}

// The default allocators are called by their own type, so that their common paths inline here,
// without a virtual call; everything else takes the general path, out of line.
void* MemoryManager::Allocate(size_t size, int align, MemLabelId label, int options,
                              const char* file, int line)
{
    // The cast turns a negative label into a huge number, so one comparison checks both ends: -1
    // becomes 4294967295 and fails.
    if (static_cast<unsigned>(label) < kMemLabelCount)
        if (DefaultAllocator* allocator = m_DefaultAllocatorMap[label];
            __builtin_expect(allocator != nullptr, 1))
            if (void* ptr = allocator->TryAllocateQuickly(size, align);
                __builtin_expect(ptr != nullptr, 1))
                return ptr;
    return AllocateSlowly(size, align, label, options, file, line);
}

void* MemoryManager::AllocateSlowly(size_t size, int align, MemLabelId label, int options,
                                    const char* file, int line)
{
    // Does not rely on a caller's instance, because AllocateOnManager also comes here while none
    // is published.
    MemoryManager& manager = GetMemoryManager();
    if (static_cast<unsigned>(label) < kMemLabelCount)
        if (DefaultAllocator* allocator = manager.m_DefaultAllocatorMap[label])
            return manager.AllocateFrom(allocator, size, align, label, options, file, line);
    return manager.AllocateFrom(manager.GetAllocator(label), size, align, label, options, file,
                                line);
}

void* MemoryManager::AllocateOnManager(size_t size, int align, MemLabelId label, int options,
                                       const char* file, int line)
{
    if (MemoryManager* manager = ms_Instance.load(std::memory_order_acquire);
        __builtin_expect(manager != nullptr, 1))
        return manager->Allocate(size, align, label, options, file, line);
    return AllocateSlowly(size, align, label, options, file, line);
}

void MemoryManager::DeallocateOnManager(void* ptr, MemLabelId label)
{
    if (MemoryManager* manager = ms_Instance.load(std::memory_order_acquire);
        __builtin_expect(manager != nullptr, 1))
        return manager->Deallocate(ptr, label);
    DeallocateSlowly(ptr, label);
}

// The label is only a first guess at the owner. A block made under kMemTexture but freed under
// kMemFont is offered to the default allocator, refused on both its paths, and then found in
// ALLOC_GFX by the search in Deallocate(ptr).
void MemoryManager::Deallocate(void* ptr, MemLabelId label)
{
    if (static_cast<unsigned>(label) < kMemLabelCount)
        if (DefaultAllocator* allocator = m_DefaultAllocatorMap[label];
            __builtin_expect(allocator != nullptr, 1))
            if (__builtin_expect(allocator->TryDeallocateQuickly(ptr), 1))
                return;
    DeallocateSlowly(ptr, label);
}

// A default allocator's own label skips the common path, which already answered no.
void MemoryManager::DeallocateSlowly(void* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    MemoryManager& manager = GetMemoryManager();
    if (static_cast<unsigned>(label) < kMemLabelCount)
        if (DefaultAllocator* allocator = manager.m_DefaultAllocatorMap[label])
        {
            if (!allocator->TryDeallocateSlowly(ptr))
                manager.Deallocate(ptr);
            return;
        }
    manager.DeallocateFrom(manager.GetAllocator(label), ptr);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, int align, MemLabelId label, int options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
    // The label's allocator is used only if it owns the block. Otherwise the real owner resizes
    // it, so reallocating under another label does not move the block to that label's allocator.
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr || !allocator->Contains(ptr))
    {
        allocator = GetAllocatorContainingPtr(ptr);
        if (allocator == nullptr)
            return realloc(ptr, size);
    }
    void* result = allocator->Reallocate(ptr, size, align);
    if (result == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportFailedAllocation(size, align, label, file, line);
    return result;
}

void MemoryManager::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    // A block may have no claimant: operator new hands one out even when its mark could not be
    // set, and that block came from the system heap.
    if (BaseAllocator* allocator = GetAllocatorContainingPtr(ptr))
        allocator->Deallocate(ptr);
    else
        free(ptr);
}

void MemoryManager::ThreadInitialize(size_t size)
{
    // A second call on the same thread keeps the stack it has; replacing it would lose the blocks
    // still on it.
    if (m_TempAllocator->GetCurrentAllocator() != nullptr)
        return;
    m_TempAllocator->ThreadInitialize(new StackAllocator(size, "ALLOC_TEMP_THREAD"));
}

void MemoryManager::ThreadCleanup()
{
    delete m_TempAllocator->ThreadCleanup();
}

void MemoryManager::PurgeTemporaryAllocator()
{
    // Read only: what is still allocated belongs to owners that will free it.
    (void)m_TempAllocator->GetAllocatedMemorySize();
}

void MemoryManager::ReportFailedAllocation(size_t size, int align, MemLabelId label,
                                           const char* file, int line)
{
    if (tReportingFailure)
        return;
    // Set before the string exists, because reserving its memory may itself fail and come back
    // here; the nested call then returns at once instead of recursing.
    tReportingFailure = true;
    ProfilerString report;
    report.reserve(kReportReserve);
    report += "Could not allocate memory: System out of memory!\n";
    report += FormatString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
                           align, GetMemLabelName(label));
    report +=
        FormatString("Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
    PrintShortMemoryStats(report, label);
    // Printed through %s because the report contains file names, which may hold percent signs.
    printf_console("%s", report.c_str());
    DebugStringToFile(report.c_str(), 0, __FILE__, __LINE__, kFatalErrorMode);
    tReportingFailure = false;
}

void MemoryManager::ReportFailedNewDelete(size_t size, int align, const char* file)
{
    // There is no source line to name, so the line is 0 and the report reads, for example, Line:0
    // in Overloaded New.
    GetMemoryManager().ReportFailedAllocation(size, align, kMemNewDelete, file, 0);
}

void MemoryManager::PrintShortMemoryStats(ProfilerString& report, MemLabelId label)
{
    report += "Memory overview\n\n";
    // Each allocator gets a summary line, but only the one serving the failed label gets the table
    // of block sizes.
    const BaseAllocator* failing = GetAllocator(label);
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        report += FormatString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                               allocator->GetName(), allocator->GetAllocatedMemorySize(),
                               allocator->GetPeakAllocatedMemorySize(),
                               allocator->GetReservedSizeTotal());
        if (allocator != failing)
            continue;
        int used[kBlockSizeClasses] = {};
        int unused[kBlockSizeClasses] = {};
        allocator->GetUsedBlockCount(used, kBlockSizeClasses);
        allocator->GetFreeBlockCount(unused, kBlockSizeClasses);
        report += FormatString("%-15s|%10s|%10s|\n", "Size", "Num Used", "Num Free");
        // Row j covers the sizes from one power of two to just below the next: for j = 4, 1u << 4
        // is 16 and (2u << 4) - 1 is 31.
        for (int j = 0; j < kBlockSizeClasses - 1; ++j)
            if (used[j] != 0 || unused[j] != 0)
                report +=
                    FormatString("%7u-%-7u|%10u|%10u|\n", 1u << j, (2u << j) - 1,
                                 static_cast<unsigned>(used[j]), static_cast<unsigned>(unused[j]));
    }
}

void* MemoryManager::LowLevelAllocate(size_t size)
{
    // Without this test the sum could wrap to a tiny request: SIZE_MAX + 16 is 15. A size of 0
    // passes and yields a block that is all prefix.
    if (size > SIZE_MAX - kLowLevelPrefixSize)
        return nullptr;
    return WriteLowLevelPrefix(malloc(size + kLowLevelPrefixSize), size);
}

void* MemoryManager::LowLevelCAllocate(size_t count, size_t size)
{
    // Dividing the limit avoids an overflow in count * size, and size is tested first because 0
    // cannot divide. For 10 items of 8 bytes, calloc gets 96 and the prefix records 80.
    if (size != 0 && count > (SIZE_MAX - kLowLevelPrefixSize) / size)
        return nullptr;
    const size_t bytes = count * size;
    return WriteLowLevelPrefix(calloc(1, bytes + kLowLevelPrefixSize), bytes);
}

void* MemoryManager::LowLevelReallocate(void* ptr, size_t size)
{
    if (ptr == nullptr)
        return LowLevelAllocate(size);
    if (size > SIZE_MAX - kLowLevelPrefixSize)
        return nullptr;
    void* block = static_cast<char*>(ptr) - kLowLevelPrefixSize;
    // If realloc fails, the old block and its prefix are untouched and still belong to the caller.
    // A size of 0 still asks for 16 bytes, so it does not act as a free.
    return WriteLowLevelPrefix(realloc(block, size + kLowLevelPrefixSize), size);
}

void MemoryManager::LowLevelFree(void* ptr)
{
    // Null must be caught first, as stepping back 16 bytes from it would hand free a bad address.
    if (ptr != nullptr)
        free(static_cast<char*>(ptr) - kLowLevelPrefixSize);
}

// The entry points take in the whole common path, so that an allocation and a free each cost one
// call; the paths off it stay out of line.
__attribute__((flatten)) void* malloc_internal(size_t size, int align, MemLabelId label,
                                               int options, const char* file, int line)
{
    return MemoryManager::AllocateOnManager(size, align, label, options, file, line);
}

void* realloc_internal(void* ptr, size_t size, int align, MemLabelId label, int options,
                       const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, align, label, options, file, line);
}

__attribute__((flatten)) void free_alloc_internal(void* ptr, MemLabelId label)
{
    MemoryManager::DeallocateOnManager(ptr, label);
}

ProfilerString FormatString(const char* format, ...)
{
    // On the stack, so the buffer itself needs no heap memory while a failure is being reported;
    // the return copies the text into a string.
    char buffer[10240];
    va_list args;
    va_start(args, format);
    VFormatBuffer(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}
