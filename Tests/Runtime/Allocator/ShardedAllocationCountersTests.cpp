#include "Runtime/Allocator/ShardedAllocationCounters.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
typedef ShardedAllocationCounters::Share Share;

struct Step
{
    const char* name;
    int share;
    // Positive: an allocation of that many bytes; negative: a free.
    int bytes;
    size_t total;
    size_t peak;
};

// Each share stands for one thread's heap; the steps run one after another, so the peak must be
// the highest total exactly, whichever share raised it and whichever freed what.
TEST(ShardedAllocationCounters, ThePeakIsTheHighestTotalOverEveryShare)
{
    ShardedAllocationCounters counters;
    Share shares[3];
    for (Share& share : shares)
        counters.Attach(share);
    const Step steps[] = {
        {"the first share allocates", 0, 100, 100, 100},
        {"a second share adds to it", 1, 50, 150, 150},
        {"the third frees what the first made", 2, -100, 50, 150},
        {"the second grows below the peak", 1, 70, 120, 150},
        {"the first frees", 0, -50, 70, 150},
        {"the third allocates for the first time", 2, 40, 110, 150},
        {"the first grows below its own mark after others allocated", 0, 45, 155, 155},
        {"the first frees again", 0, -20, 135, 155},
        {"and grows back to its mark with nobody allocating since", 0, 20, 155, 155},
        {"one share frees everything", 1, -155, 0, 155},
        {"one share alone stays under the peak", 2, 150, 150, 155},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        Share& share = shares[step.share];
        if (step.bytes > 0)
            counters.RegisterAllocation(share, static_cast<size_t>(step.bytes), 15);
        else
            counters.RegisterDeallocation(share, static_cast<size_t>(-step.bytes), 15);
        EXPECT_EQ(counters.GetAllocatedBytes(), step.total);
        EXPECT_EQ(counters.GetPeakAllocatedBytes(), step.peak);
    }
}

TEST(ShardedAllocationCounters, AFastAllocationIsOneThatLeavesThePeak)
{
    ShardedAllocationCounters counters;
    Share mine;
    Share other;
    counters.Attach(mine);
    counters.Attach(other);
    EXPECT_FALSE(counters.IsBelowPeakMark(mine, 1)); // never added up yet
    counters.RegisterAllocation(mine, 100, 0);
    counters.RegisterDeallocation(mine, 100, 0);
    EXPECT_TRUE(counters.IsBelowPeakMark(mine, 100));
    EXPECT_FALSE(counters.IsBelowPeakMark(mine, 101));
    counters.RegisterAllocation(other, 1, 0); // another writer has allocated since
    EXPECT_FALSE(counters.IsBelowPeakMark(mine, 1));
    counters.RegisterAllocation(mine, 100, 0);
    EXPECT_EQ(counters.GetPeakAllocatedBytes(), 101u);
}

// Threads allocate and free through their own shares while another reads the sums, which must
// never tear below zero; once the writers are done the sums are exact.
TEST(ShardedAllocationCounters, SharesSummedWhileThreadsAllocate)
{
    const int kThreads = 4;
    const int kRounds = 2000;
    ShardedAllocationCounters counters;
    std::vector<Share> shares(kThreads);
    for (Share& share : shares)
        counters.Attach(share);
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            const size_t most = size_t{kThreads} * 64 * 10;
            while (!done.load())
            {
                EXPECT_LE(counters.GetAllocatedBytes(), most);
                EXPECT_LE(counters.GetAllocations(), size_t{kThreads} * 10);
            }
        });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back(
            [&counters, &share = shares[t]]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    for (int i = 0; i < 10; ++i)
                        counters.RegisterAllocation(share, 64, 15);
                    // One block of every round stays until the end.
                    for (int i = 0; i < (round + 1 == kRounds ? 9 : 10); ++i)
                        counters.RegisterDeallocation(share, 64, 15);
                }
            });
    for (std::thread& writer : writers)
        writer.join();
    done = true;
    reader.join();
    EXPECT_EQ(counters.GetAllocatedBytes(), size_t{kThreads} * 64);
    EXPECT_EQ(counters.GetAllocations(), size_t{kThreads});
    EXPECT_EQ(counters.GetBookKeepingBytes(), size_t{kThreads} * 15);
    EXPECT_GE(counters.GetPeakAllocatedBytes(), 640u);
    EXPECT_LE(counters.GetPeakAllocatedBytes(), size_t{kThreads} * 640);
}
} // namespace
