#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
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

const size_t kLowLevelPrefixSize = 16;
const size_t kReportReserve = 30720;
const int kBlockSizeClasses = 30;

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

template <class Allocator, class... Arguments>
Allocator* CreatePreallocated(Arguments... arguments)
{
    return new (GetPreallocatedMemory(sizeof(Allocator))) Allocator(arguments...);
}

// A failure while a report is being built (the report needs memory too) is not reported again.
thread_local bool tReportingFailure = false;

void* WriteLowLevelPrefix(void* block, size_t size)
{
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
}

MemoryManager* MemoryManager::Create()
{
    return CreatePreallocated<MemoryManager>();
}

bool MemoryManager::HasTemporaryStack() const
{
    return m_TempAllocator->GetReservedSizeTotal() != 0;
}

BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i]->Contains(ptr))
            return m_Allocators[i];
    return nullptr;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, int align, MemLabelId label, int options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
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
    if (BaseAllocator* allocator = GetAllocatorContainingPtr(ptr))
        allocator->Deallocate(ptr);
    else
        free(ptr);
}

void MemoryManager::ThreadInitialize(size_t size)
{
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
    tReportingFailure = true;
    ProfilerString report;
    report.reserve(kReportReserve);
    report += "Could not allocate memory: System out of memory!\n";
    report += FormatString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
                           align, GetMemLabelName(label));
    report +=
        FormatString("Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
    PrintShortMemoryStats(report, label);
    printf_console("%s", report.c_str());
    DebugStringToFile(report.c_str(), 0, __FILE__, __LINE__, kFatalErrorMode);
    tReportingFailure = false;
}

void MemoryManager::PrintShortMemoryStats(ProfilerString& report, MemLabelId label)
{
    report += "Memory overview\n\n";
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
        for (int j = 0; j < kBlockSizeClasses - 1; ++j)
            if (used[j] != 0 || unused[j] != 0)
                report +=
                    FormatString("%7u-%-7u|%10u|%10u|\n", 1u << j, (2u << j) - 1,
                                 static_cast<unsigned>(used[j]), static_cast<unsigned>(unused[j]));
    }
}

void* MemoryManager::LowLevelAllocate(size_t size)
{
    if (size > SIZE_MAX - kLowLevelPrefixSize)
        return nullptr;
    return WriteLowLevelPrefix(malloc(size + kLowLevelPrefixSize), size);
}

void* MemoryManager::LowLevelCAllocate(size_t count, size_t size)
{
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
    return WriteLowLevelPrefix(realloc(block, size + kLowLevelPrefixSize), size);
}

void MemoryManager::LowLevelFree(void* ptr)
{
    if (ptr != nullptr)
        free(static_cast<char*>(ptr) - kLowLevelPrefixSize);
}

ProfilerString FormatString(const char* format, ...)
{
    char buffer[10240];
    va_list args;
    va_start(args, format);
    VFormatBuffer(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}
