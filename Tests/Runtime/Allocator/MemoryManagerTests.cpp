/*
 * Checks how a memory label leads to one of six named allocators, and how a block fares through
 * allocation, reallocation, free and failure. The tests allocate through the macros or the
 * _internal functions, then ask the manager or an allocator which one holds the pointer. The tests
 * share the manager's heaps, so heap totals are compared with a reading taken earlier in the same
 * test. What a temporary label resolves to depends on the calling thread, so those tests run their
 * bodies on a plain or an engine thread. Failed allocations are judged by the null result and by
 * the text that LogCapture collects.
 */
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
MemoryManager& Manager()
{
    return GetMemoryManager();
}

// Walks the manager's list in order and returns the first allocator with exactly this name, or
// null when none has it.
BaseAllocator* Named(const char* name)
{
    for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
        if (strcmp(Manager().GetAllocatorAt(i)->GetName(), name) == 0)
            return Manager().GetAllocatorAt(i);
    return nullptr;
}

// Runs a function on a thread the engine did not start: it has no temporary stack allocator.
template <class Function>
void OnPlainThread(Function function)
{
    std::thread thread(function);
    // Joining here means the body has finished, and its expectations are recorded, before the
    // calling test goes on.
    thread.join();
}

// Runs a function on an engine thread, which owns a temporary stack allocator.
template <class Function>
void OnEngineThread(Function function)
{
    Thread thread;
    // The thread entry takes a single void*, so the callable travels by address and the
    // captureless lambda casts it back to its real type. The address is that of this call's own
    // parameter, so the wait below must come before the return.
    thread.Run(
        [](void* data) -> void*
        {
            (*static_cast<Function*>(data))();
            return nullptr;
        },
        &function);
    thread.WaitForExit(false);
}

// Pairs a label with the number and the printed name it must keep.
struct LabelCase
{
    MemLabelId label;
    int number;
    const char* name;
};

TEST(MemoryLabels, NumbersAndNames)
{
    // A label that has a temporary twin finds it 74 places higher in the pairs listed here:
    // Default 0 and 74, MemoryProfilerString 39 and 113, PS3RSXBuffers 72 and 146. Inserting a
    // label in the middle shifts the numbers after it and fails this table.
    const LabelCase cases[] = {
        {kMemDefault, 0, "Default"},
        {kMemNewDelete, 2, "NewDelete"},
        {kMemTexture, 11, "Texture"},
        {kMemBaseObject, 29, "BaseObject"},
        {kMemTempOverflow, 34, "TempOverflow"},
        {kMemMemoryProfilerString, 39, "MemoryProfilerString"},
        {kMemPoolAlloc, 47, "PoolAlloc"},
        {kMemPS3RSXBuffers, 72, "PS3RSXBuffers"},
        {kMemLabelSeparator, 73, "MemLabelSeperator"},
        {kMemDefaultTemp, 74, "DefaultTemp"},
        {kMemMemoryProfilerStringTemp, 113, "MemoryProfilerStringTemp"},
        {kMemSTLTemp, 117, "STLTemp"},
        {kMemPS3RSXBuffersTemp, 146, "PS3RSXBuffersTemp"},
    };
    for (const LabelCase& c : cases)
    {
        EXPECT_EQ(c.label, c.number) << c.name;
        EXPECT_STREQ(GetMemLabelName(c.label), c.name);
    }
    // The last label is 146, so the count is 147. The count itself and -1 are the nearest values
    // outside the range on either side, and both get the fallback name instead of an out-of-bounds
    // read.
    EXPECT_EQ(kMemLabelCount, 147);
    EXPECT_STREQ(GetMemLabelName(147), "Custom");
    EXPECT_STREQ(GetMemLabelName(-1), "Custom");
}

TEST(MemoryManager, AllocatorListOrder)
{
    // Stops the test on a different count, because the loop below indexes exactly six entries. The
    // failure report test expects its entries in this same order.
    ASSERT_EQ(Manager().GetAllocatorCount(), 6);
    const char* expected[] = {"ALLOC_TEMP_THREAD", "ALLOC_DEFAULT", "IOS new_delete",
                              "ALLOC_GAMEOBJECT",  "ALLOC_GFX",     "ALLOC_PROFILER"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(Manager().GetAllocatorAt(i)->GetName(), expected[i]);
}

struct RouteCase
{
    MemLabelId label;
    const char* allocator;
};

TEST(MemoryManager, LabelsPickTheirAllocators)
{
    // Only the geometry labels and kMemTexture go to ALLOC_GFX; kMemTextureCache, despite its
    // name, belongs to the default heap.
    const RouteCase cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},
        {kMemPermanent, "ALLOC_DEFAULT"},
        {kMemNewDelete, "IOS new_delete"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemVertexData, "ALLOC_GFX"},
        {kMemImmediateGeometry, "ALLOC_GFX"},
        {kMemGeometry, "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX"},
        {kMemTexture, "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT"},
        {kMemTextureCache, "ALLOC_DEFAULT"},
        {kMemProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemSkinning, "ALLOC_DEFAULT"},
        {kMemPS3RSXBuffers, "ALLOC_DEFAULT"},
    };
    for (const RouteCase& c : cases)
    {
        BaseAllocator* allocator = Manager().GetAllocator(c.label);
        // A null here has to end the test, since the next line dereferences the pointer.
        ASSERT_NE(allocator, nullptr) << GetMemLabelName(c.label);
        EXPECT_STREQ(allocator->GetName(), c.allocator) << GetMemLabelName(c.label);
    }
    // Numbers just outside the label range yield null, not the default allocator, so callers of
    // GetAllocator must be ready for it.
    EXPECT_EQ(Manager().GetAllocator(kMemLabelCount), nullptr);
    EXPECT_EQ(Manager().GetAllocator(-1), nullptr);
}

TEST(MemoryManager, AllocationsAreCountedByTheAllocatorOfTheirLabel)
{
    // One label for each of four heaps. The new/delete heap is not among them: its total moves
    // with any global new made between two readings.
    for (MemLabelId label : {kMemDefault, kMemBaseObject, kMemTexture, kMemProfiler})
    {
        BaseAllocator* allocator = Manager().GetAllocator(label);
        const size_t before = allocator->GetAllocatedMemorySize();
        void* ptr = VEKTU_MALLOC(label, 100);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % 16, 0u);
        // The count grows by the requested 100 bytes exactly, so headers and alignment padding
        // must stay out of it.
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), before + 100) << GetMemLabelName(label);
        EXPECT_EQ(Manager().GetAllocatorContainingPtr(ptr), allocator);
        VEKTU_FREE(label, ptr);
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), before) << GetMemLabelName(label);
        // Contains has to answer for live blocks, not for address ranges: once freed, the same
        // address is no longer held.
        EXPECT_FALSE(allocator->Contains(ptr));
    }
}

TEST(MemoryManager, ZeroBytesAllocateNothingAndReportNothing)
{
    LogCapture capture;
    // Null is also what a failed allocation returns; the empty console output below is what tells
    // a zero-byte request apart from a failure.
    EXPECT_EQ(malloc_internal(0, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__),
              nullptr);
    EXPECT_EQ(capture.Console(), "");
}

// A block is made under the first label and freed under the second, which the owner must survive.
struct WrongLabelCase
{
    MemLabelId allocatedUnder;
    MemLabelId freedUnder;
};

TEST(MemoryManager, ABlockFreedUnderAnotherLabelReturnsToItsAllocator)
{
    // The free has to find the owner from the pointer, as the label misleads it. 500 lies past
    // kMemLabelCount, so it names no label at all.
    const WrongLabelCase cases[] = {
        {kMemTexture, kMemDefault},
        {kMemDefault, kMemTexture},
        {kMemBaseObject, kMemNewDelete},
        {kMemNewDelete, kMemBaseObject},
        {kMemProfiler, 500},
        {kMemDefault, kMemDefaultTemp},
    };
    for (const WrongLabelCase& c : cases)
    {
        BaseAllocator* maker = Manager().GetAllocator(c.allocatedUnder);
        void* ptr = VEKTU_MALLOC(c.allocatedUnder, 64);
        ASSERT_TRUE(maker->Contains(ptr));
        VEKTU_FREE(c.freedUnder, ptr);
        EXPECT_FALSE(maker->Contains(ptr))
            << GetMemLabelName(c.allocatedUnder) << " freed as " << GetMemLabelName(c.freedUnder);
    }
}

struct Counted
{
    // Counts destructor runs, so the test can tell that both ways of deleting destroy the object
    // as well as release its memory.
    virtual ~Counted() { ++destroyed; }
    static int destroyed;
    char payload[40];
};
int Counted::destroyed = 0;

TEST(MemoryManager, LabelledNewIsUndoneByEitherDelete)
{
    BaseAllocator* gameObjects = Manager().GetAllocator(kMemBaseObject);
    const size_t before = gameObjects->GetAllocatedMemorySize();
    Counted* first = VEKTU_NEW(Counted, kMemBaseObject);
    Counted* second = VEKTU_NEW(Counted, kMemBaseObject);
    // Only the objects themselves are counted. With an 8-byte virtual table pointer, Counted takes
    // 8 + 40 = 48 bytes, so the total rises by 96.
    EXPECT_EQ(gameObjects->GetAllocatedMemorySize(), before + 2 * sizeof(Counted));
    Counted::destroyed = 0;
    VEKTU_DELETE(first, kMemBaseObject);
    delete second; // the plain delete finds the allocator that made it
    EXPECT_EQ(Counted::destroyed, 2);
    EXPECT_EQ(gameObjects->GetAllocatedMemorySize(), before);
}

TEST(MemoryManager, SystemHeapBlocksNoAllocatorClaimsStayWithTheSystemHeap)
{
    // Plain malloc bypasses the manager, which gives a pointer that none of its allocators knows.
    char* foreign = static_cast<char*>(malloc(32));
    strcpy(foreign, "from the system");
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(foreign), nullptr);
    // The default label must not pull the block into ALLOC_DEFAULT: a pointer without an owner is
    // resized by the system heap. The old pointer is dead after this call, so only the result is
    // used.
    char* resized = static_cast<char*>(
        realloc_internal(foreign, 4096, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    ASSERT_NE(resized, nullptr);
    EXPECT_STREQ(resized, "from the system");
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(resized), nullptr);
    free_alloc_internal(resized, kMemDefault); // a wrong free would stop the sanitizer build
}

TEST(MemoryManager, ReallocateStaysWithTheAllocatorThatMadeTheBlock)
{
    BaseAllocator* gfx = Manager().GetAllocator(kMemTexture);
    char* ptr = static_cast<char*>(VEKTU_MALLOC(kMemTexture, 16));
    strcpy(ptr, "texels");
    // The label passed is deliberately not the one the block was made under. Growing from 16 to
    // 100000 bytes must keep the text and leave the block with the graphics allocator.
    char* grown = static_cast<char*>(VEKTU_REALLOC_ALIGNED(kMemDefault, ptr, 100000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "texels");
    EXPECT_TRUE(gfx->Contains(grown));
    EXPECT_EQ(gfx->GetPtrSize(grown), 100000u);
    VEKTU_FREE(kMemTexture, grown);
}

TEST(MemoryManager, ReallocateOfNullAllocates)
{
    // With no old block the label decides the allocator, just as in a plain allocation. The
    // alignment of 32 is stricter than the 16 checked in the other tests.
    void* ptr = VEKTU_REALLOC_ALIGNED(kMemGeometry, nullptr, 48, 32);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % 32, 0u);
    EXPECT_TRUE(Manager().GetAllocator(kMemGeometry)->Contains(ptr));
    VEKTU_FREE(kMemGeometry, ptr);
}

TEST(GlobalNewDelete, GoesThroughTheNewDeleteAllocator)
{
    BaseAllocator* newDelete = Named("IOS new_delete");
    ASSERT_EQ(Manager().GetAllocator(kMemNewDelete), newDelete);

    void* empty = operator new(0);
    void* alsoEmpty = operator new(0);
    // C++ requires a distinct non-null pointer for each live zero-byte new, so the size cannot be
    // passed on as zero: malloc_internal returns null for that.
    EXPECT_NE(empty, alsoEmpty);
    EXPECT_GE(newDelete->GetPtrSize(empty), 4u);

    int* single = new int(7);
    int* array = new int[100];
    // The vector's default std::allocator calls global operator new, so its buffer must land in
    // the same heap.
    std::vector<double> vector(1000, 1.0);
    // The nothrow form is a separate overload of operator new and needs its own check.
    int* quiet = new (std::nothrow) int(3);
    const void* blocks[] = {empty, alsoEmpty, single, array, vector.data(), quiet};
    for (const void* ptr : blocks)
    {
        EXPECT_TRUE(newDelete->Contains(ptr));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % 16, 0u);
    }
    operator delete(empty);
    operator delete(alsoEmpty);
    delete single;
    delete[] array;
    delete quiet;
    EXPECT_FALSE(newDelete->Contains(single));
    EXPECT_FALSE(newDelete->Contains(array));
}

TEST(MemoryManager, TemporaryLabelsWithoutAStackAllocatorUseTheDefaultHeap)
{
    OnPlainThread(
        []
        {
            BaseAllocator* defaultAllocator = Manager().GetAllocator(kMemDefault);
            // Without a stack allocator on the thread, a temporary label falls back to the default
            // heap instead of yielding null.
            EXPECT_EQ(Manager().GetAllocator(kMemDefaultTemp), defaultAllocator);
            EXPECT_EQ(Manager().GetAllocator(kMemLabelSeparator), defaultAllocator);
            void* ptr = VEKTU_MALLOC(kMemSTLTemp, 64);
            EXPECT_TRUE(defaultAllocator->Contains(ptr));
            VEKTU_FREE(kMemSTLTemp, ptr);
            EXPECT_FALSE(defaultAllocator->Contains(ptr));
        });
}

TEST(MemoryManager, EngineThreadsGetATemporaryStackAllocator)
{
    OnEngineThread(
        []
        {
            BaseAllocator* temp = Manager().GetAllocator(kMemDefaultTemp);
            ASSERT_EQ(temp, Named("ALLOC_TEMP_THREAD"));
            // 0x20000 is 131072 bytes, or 128 KiB. The call below asks for 64 bytes, so an
            // unchanged size shows that a repeated initialization is ignored.
            EXPECT_EQ(temp->GetReservedSizeTotal(), 0x20000u);
            Manager().ThreadInitialize(64); // it already has one
            EXPECT_EQ(temp->GetReservedSizeTotal(), 0x20000u);

            char* first = static_cast<char*>(VEKTU_MALLOC(kMemDefaultTemp, 100));
            char* second = static_cast<char*>(VEKTU_MALLOC(kMemSTLTemp, 100));
            // Later blocks lie at higher addresses, and two different temporary labels share the
            // one stack.
            EXPECT_GT(second, first);
            EXPECT_EQ(Manager().GetAllocatorContainingPtr(second), temp);
            EXPECT_EQ(temp->GetAllocatedMemorySize(), 200u);
            Manager().PurgeTemporaryAllocator(); // releases nothing
            EXPECT_EQ(temp->GetAllocatedMemorySize(), 200u);
            // The blocks are released in reverse order of allocation, last one first.
            VEKTU_FREE(kMemSTLTemp, second);
            VEKTU_FREE(kMemDefault, first); // under the wrong label: still the stack's
            EXPECT_EQ(temp->GetAllocatedMemorySize(), 0u);
        });
}

TEST(MemoryManager, ThreadCleanupDetachesTheStackAllocator)
{
    OnPlainThread(
        []
        {
            // A plain thread starts without a stack allocator, so the requested 4096 bytes are
            // what it gets.
            Manager().ThreadInitialize(4096);
            BaseAllocator* temp = Manager().GetAllocator(kMemDefaultTemp);
            EXPECT_STREQ(temp->GetName(), "ALLOC_TEMP_THREAD");
            EXPECT_EQ(temp->GetReservedSizeTotal(), 4096u);
            // Leaves the stack empty again before it is taken down.
            VEKTU_FREE(kMemDefaultTemp, VEKTU_MALLOC(kMemDefaultTemp, 10));
            Manager().ThreadCleanup();
            EXPECT_EQ(Manager().GetAllocator(kMemDefaultTemp), Manager().GetAllocator(kMemDefault));
            // The allocator object can still be queried after cleanup; it has given up its
            // reserved memory.
            EXPECT_EQ(temp->GetReservedSizeTotal(), 0u);
        });
}

// No heap can supply this many bytes. Adding up to 100 still fits in size_t, while adding 101
// wraps round to 0, so size arithmetic that adds overhead must not turn the request into a small
// one.
const size_t kImpossibleSize = SIZE_MAX - 100;

TEST(MemoryManager, QuietOptionReturnsNullWithoutAReport)
{
    LogCapture capture;
    EXPECT_EQ(VEKTU_MALLOC_NULL(kMemTexture, kImpossibleSize), nullptr);
    EXPECT_EQ(capture.Console(), "");
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(MemoryManager, FailureReportNamesTheLabelAndListsTheAllocators)
{
    LogCapture capture;
    EXPECT_EQ(
        malloc_internal(kImpossibleSize, 16, kMemTexture, kAllocateOptionNone, "Caller.cpp", 42),
        nullptr);
    // Exactly one message, and the test stops otherwise, because the lines below read the first
    // entry.
    ASSERT_EQ(capture.Messages().size(), 1u);
    const std::string report = capture.Messages()[0].text;
    EXPECT_EQ(capture.Messages()[0].logType, LogType_Error);
    EXPECT_EQ(capture.Console().find(report), 0u); // printed first, then logged

    const std::string head = "Could not allocate memory: System out of memory!\n"
                             "Trying to allocate: " +
                             std::to_string(kImpossibleSize) +
                             "B with 16 alignment. MemoryLabel: Texture\n"
                             "Allocation happend at: Line:42 in Caller.cpp\n"
                             "Memory overview\n\n";
    // The opening is compared character for character, so any change of wording in the report must
    // be made here too.
    EXPECT_EQ(report.substr(0, head.size()), head);
    size_t position = head.size();
    for (const char* name : {"ALLOC_TEMP_THREAD", "ALLOC_DEFAULT", "IOS new_delete",
                             "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"})
    {
        // The leading newline pins the name to the start of a line. Each search begins after the
        // previous match, so the names must appear in list order, not merely somewhere in the
        // report.
        const size_t found = report.find(std::string("\n[ ") + name + " ] used: ", position);
        ASSERT_NE(found, std::string::npos) << name;
        position = found + 1;
    }
    const std::string tableHead = "Size           |  Num Used|  Num Free|\n";
    const size_t table = report.find(tableHead);
    ASSERT_NE(table, std::string::npos);
    // The size table appears once. It stands after the ALLOC_GFX heading and before the
    // ALLOC_PROFILER one, which places it with the allocator that kMemTexture uses, the one that
    // failed.
    EXPECT_EQ(report.find(tableHead, table + 1), std::string::npos);
    EXPECT_LT(report.find("[ ALLOC_GFX ]"), table);
    EXPECT_GT(report.find("[ ALLOC_PROFILER ]"), table);
    EXPECT_NE(report.find("[ IOS new_delete ] used: 0B | peak: 0B | reserved: 0B \n"),
              std::string::npos);
}

TEST(MemoryManager, FailureReportForANumberThatNamesNoLabel)
{
    LogCapture capture;
    // 64 bytes would be easy to supply; the request fails because 200 is beyond the last label,
    // 146. With no allocator to blame, the report carries no size table.
    EXPECT_EQ(malloc_internal(64, 16, 200, kAllocateOptionNone, "Caller.cpp", 7), nullptr);
    EXPECT_TRUE(capture.Contains("MemoryLabel: Custom\n"));
    EXPECT_FALSE(capture.Contains("Num Used"));
}

TEST(MemoryManager, FormatStringCutsAtTheBuffer)
{
    const std::string longText(20000, 'x');
    const ProfilerString formatted = FormatString("%s|%d", longText.c_str(), 5);
    // 10239 characters and a terminator fill 10240 bytes. The 20000 x's use up all the room, so
    // the "|5" after them is dropped too.
    EXPECT_EQ(formatted.size(), 10239u);
    EXPECT_EQ(FormatString("[ %s ] %zuB", "ALLOC_GFX", size_t{12}), "[ ALLOC_GFX ] 12B");
}
} // namespace
