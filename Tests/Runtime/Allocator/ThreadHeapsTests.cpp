#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/ThreadLocalHeapSlot.h"
#include "Runtime/Allocator/VektuDefaultAllocator.h"

#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
typedef VektuDefaultAllocator<LowLevelAllocator> SystemAllocator;

const size_t kLargestSmall = SmallBlockHeap::kMaxSize;
// Blocks of the largest small size that one chunk holds.
const size_t kBlocksPerChunk =
    SmallBlockChunk::GeometryOf(SmallBlockChunk::kClassCount - 1).blockCount;

std::vector<void*> AllocateMany(SystemAllocator& allocator, size_t count, size_t size)
{
    std::vector<void*> blocks;
    for (size_t i = 0; i < count; ++i)
        blocks.push_back(allocator.Allocate(size, 16));
    return blocks;
}

// A thread that runs one job at a time on request, so that a test can interleave its work with
// the test's own thread and choose when it ends.
class Worker
{
public:
    Worker()
        : m_Thread([this] { Loop(); })
    {
    }
    ~Worker()
    {
        Run(nullptr);
        m_Thread.join();
    }
    // Runs the job on the worker and waits for it; null ends the worker.
    void Run(std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Job = std::move(job);
        m_Stop = !m_Job;
        m_Pending = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return !m_Pending || m_Stop; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        while (true)
        {
            m_Changed.wait(lock, [this] { return m_Pending; });
            if (m_Stop)
                return;
            m_Job();
            m_Pending = false;
            m_Changed.notify_all();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::function<void()> m_Job;
    bool m_Pending = false;
    bool m_Stop = false;
    std::thread m_Thread;
};

TEST(ThreadHeaps, ABlockFreedOnAnotherThreadIsNotLiveAtOnce)
{
    SystemAllocator allocator("heaps");
    std::vector<void*> blocks;
    Worker worker;
    worker.Run([&] { blocks = AllocateMany(allocator, 10, 100); });
    for (void* block : blocks)
    {
        ASSERT_TRUE(allocator.Contains(block));
        allocator.Deallocate(block);
        EXPECT_FALSE(allocator.Contains(block));
        EXPECT_FALSE(allocator.TryDeallocate(block));
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

// The heap of an ended thread, and the blocks freed into it afterwards, go to the next thread
// that needs a heap: a chunk's worth of blocks comes back without a second chunk.
TEST(ThreadHeaps, BlocksOfAnEndedThreadAreReusedByTheNext)
{
    SystemAllocator allocator("heaps");
    // This thread holds a heap of its own before the first one ends.
    allocator.Deallocate(allocator.Allocate(16, 16));
    std::vector<void*> blocks;
    std::thread([&] { blocks = AllocateMany(allocator, kBlocksPerChunk, kLargestSmall); }).join();
    const size_t reserved = allocator.GetReservedSizeTotal();
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);

    std::vector<void*> again;
    std::thread([&] { again = AllocateMany(allocator, kBlocksPerChunk, kLargestSmall); }).join();
    EXPECT_EQ(allocator.GetReservedSizeTotal(), reserved);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), kBlocksPerChunk * kLargestSmall);
    for (void* block : again)
    {
        EXPECT_TRUE(allocator.Contains(block));
        allocator.Deallocate(block);
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

// A thread that used an allocator which is gone must neither hand its old heap to a new
// allocator in the same slot nor park it with the one that went when the thread ends.
TEST(ThreadHeaps, ThreadsOutliveAnAllocatorTheyUsed)
{
    Worker worker;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        auto allocator = std::make_unique<SystemAllocator>("short-lived");
        void* block = nullptr;
        worker.Run([&] { block = allocator->Allocate(64, 16); });
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), 64u);
        worker.Run([&] { allocator->Deallocate(block); });
        EXPECT_EQ(allocator->GetNumberOfAllocations(), 0u);
    }
}

TEST(ThreadHeaps, AllocatorsBeyondTheThreadLocalSlotsServeEveryThreadFromTheirSharedHeap)
{
    std::vector<std::unique_ptr<SystemAllocator>> allocators;
    for (int i = 0; i <= ThreadLocalHeapSlot::kSlotCount; ++i)
        allocators.push_back(std::make_unique<SystemAllocator>("many"));
    SystemAllocator& last = *allocators.back(); // no slot was left for it
    std::vector<void*> blocks;
    std::thread([&] { blocks = AllocateMany(last, 20, 48); }).join();
    std::vector<void*> mine = AllocateMany(last, 20, 48);
    EXPECT_EQ(last.GetAllocatedMemorySize(), 40u * 48);
    for (std::vector<void*>* group : {&blocks, &mine})
        for (void* block : *group)
        {
            EXPECT_TRUE(last.Contains(block));
            EXPECT_TRUE(last.TryDeallocate(block));
        }
    EXPECT_EQ(last.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(last.GetBookKeepingMemorySize(), 0u);
}
} // namespace
