/*
 * Checks how view IDs are dealt out in batches, where batch n starts at ID n * size. AllocateBatch
 * records who owns a batch, a Feed call adds its IDs to the local supply, and AllocateViewID takes
 * them one by one, returning the unassigned ID when none are left. ShouldRequestMoreBatches
 * compares that supply with the minimum. Clear sets the size and the minimum, so tests that need
 * other values call it before feeding.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
NetworkViewID Allocated(uint32_t id)
{
    NetworkViewID viewID;
    viewID.SetAllocatedID(id);
    return viewID;
}

TEST(NetworkViewIDAllocatorTest, TheServerFedBatchZeroHandsOutOneToFortyNine)
{
    NetworkViewIDAllocator allocator;
    EXPECT_EQ(50, allocator.GetBatchSize());
    EXPECT_EQ(100, allocator.GetMinimumViewIDs());
    // Batch 0 covers 0 to 49, but 0 is the unassigned ID, which leaves 49 to hand out.
    ASSERT_EQ(0U, allocator.AllocateBatch(0));
    ASSERT_TRUE(allocator.FeedAvailableBatchOnServer(0));
    EXPECT_EQ(Allocated(1), allocator.AllocateViewID());
    // 48 left: two batches bring the reserve back to 100.
    EXPECT_EQ(2, allocator.ShouldRequestMoreBatches());
    for (uint32_t id = 2; id <= 49; ++id)
        EXPECT_EQ(Allocated(id), allocator.AllocateViewID());
    EXPECT_EQ(NetworkViewID(), allocator.AllocateViewID());
    EXPECT_EQ(0, allocator.FindOwner(Allocated(49)));
}

TEST(NetworkViewIDAllocatorTest, TheServerKnowsTheOwnerOfEveryBatchItHandedOut)
{
    NetworkViewIDAllocator allocator;
    EXPECT_EQ(0U, allocator.AllocateBatch(0));
    EXPECT_EQ(1U, allocator.AllocateBatch(3));
    EXPECT_EQ(2U, allocator.AllocateBatch(5));
    EXPECT_EQ(3, allocator.FindOwner(Allocated(50)));
    EXPECT_EQ(3, allocator.FindOwner(Allocated(99)));
    EXPECT_EQ(5, allocator.FindOwner(Allocated(100)));
    // 150 / 50 is batch 3, which was not handed out, so there is no owner.
    EXPECT_EQ(-1, allocator.FindOwner(Allocated(150)));
    NetworkViewID scene;
    scene.SetSceneID(150);
    // A scene ID is not looked up in the batches: it belongs to 0, although the allocated ID 150
    // has no owner.
    EXPECT_EQ(0, allocator.FindOwner(scene));
}

TEST(NetworkViewIDAllocatorTest, AClientAllocatesFromItsBatchesAndGivesEveryOtherIDToTheServer)
{
    NetworkViewIDAllocator allocator;
    ASSERT_TRUE(allocator.Clear(50, 100, 0, 3));
    // Batch 2 covers 100 to 149 and batch 7 covers 350 to 399; a client's batches need not be
    // adjacent.
    ASSERT_TRUE(allocator.FeedAvailableBatchOnClient(2));
    ASSERT_TRUE(allocator.FeedAvailableBatchOnClient(7));
    const NetworkViewID first = allocator.AllocateViewID();
    EXPECT_EQ(Allocated(100), first);
    EXPECT_EQ(3, allocator.FindOwner(first));
    EXPECT_EQ(3, allocator.FindOwner(Allocated(149)));
    EXPECT_EQ(3, allocator.FindOwner(Allocated(350)));
    // Other clients' IDs and the server's own.
    EXPECT_EQ(0, allocator.FindOwner(Allocated(150)));
    EXPECT_EQ(0, allocator.FindOwner(Allocated(1)));
    // The ranges are used up in order of arrival.
    for (uint32_t id = 101; id <= 149; ++id)
        EXPECT_EQ(Allocated(id), allocator.AllocateViewID());
    EXPECT_EQ(Allocated(350), allocator.AllocateViewID());
}

TEST(NetworkViewIDAllocatorTest, RequestsCountTheBatchesAlreadyAskedFor)
{
    // The expected number is minimum - 50 * (fed + requested), divided by 50, rounded up and kept
    // at 0 or more. With a minimum of 101 and two batches fed, 1 ID is missing and a whole batch
    // is asked for.
    const struct
    {
        int minimum;
        int fed;
        int requested;
        int expected;
    } cases[] = {
        {100, 0, 0, 2}, {100, 1, 0, 1}, {100, 2, 0, 0}, {100, 0, 1, 1},
        {100, 1, 1, 0}, {101, 2, 0, 1}, {0, 0, 0, 0},   {-5, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        NetworkViewIDAllocator allocator;
        ASSERT_TRUE(allocator.Clear(50, c.minimum, 0, 1));
        for (int batch = 0; batch < c.fed; ++batch)
            ASSERT_TRUE(allocator.FeedAvailableBatchOnClient(static_cast<uint32_t>(batch + 1)));
        allocator.AddRequestedBatches(c.requested);
        EXPECT_EQ(c.expected, allocator.ShouldRequestMoreBatches())
            << c.minimum << " " << c.fed << " " << c.requested;
    }
}

TEST(NetworkViewIDAllocatorTest, ClearRefusesBatchSizesThatDivideByZeroOrLeaveTheIDSpace)
{
    const int refused[] = {0, -1, -50, 536870913};
    for (int size : refused)
    {
        NetworkViewIDAllocator allocator;
        ASSERT_TRUE(allocator.Clear(20, 20, 1, 2));
        ASSERT_TRUE(allocator.FeedAvailableBatchOnClient(4));
        LogCapture log;
        EXPECT_FALSE(allocator.Clear(size, 100, 0, -1)) << size;
        EXPECT_TRUE(log.Contains("A view ID batch size of")) << size;
        // The refused Clear left the old state as it was: batch 4 of 20 starts at 80 and still
        // belongs to 2, and its 20 unused IDs meet the minimum of 20.
        EXPECT_EQ(20, allocator.GetBatchSize());
        EXPECT_EQ(2, allocator.FindOwner(Allocated(80)));
        EXPECT_EQ(0, allocator.ShouldRequestMoreBatches());
    }
    NetworkViewIDAllocator allocator;
    // One batch of 2^29 IDs fills the whole space, so there is no room for a second.
    EXPECT_TRUE(allocator.Clear(536870912, 100, 0, -1));
    EXPECT_EQ(0U, allocator.AllocateBatch(0));
    EXPECT_EQ(NetworkViewIDAllocator::kNoBatch, allocator.AllocateBatch(0));
}

TEST(NetworkViewIDAllocatorTest, BatchesOutsideTheIDSpaceOrGivenTwiceAreRefused)
{
    NetworkViewIDAllocator allocator;
    ASSERT_TRUE(allocator.Clear(50, 100, 0, 1));
    LogCapture log;
    // The last batch ends at 536,870,899; the next would pass the 29-bit space.
    EXPECT_TRUE(allocator.FeedAvailableBatchOnClient(10737417));
    EXPECT_FALSE(allocator.FeedAvailableBatchOnClient(10737418));
    // Adding 1 to this number in 32 bits gives 0, so an end worked out as (batch + 1) * size in
    // that width would seem to fit.
    EXPECT_FALSE(allocator.FeedAvailableBatchOnClient(0xFFFFFFFFU));
    EXPECT_FALSE(allocator.FeedAvailableBatchOnClient(10737417));
    EXPECT_TRUE(log.Contains("The view ID batch 10737418 is refused."));
    EXPECT_EQ(Allocated(536870850), allocator.AllocateViewID());
    // 50 IDs less the one taken leave 49, so 51 are missing, which takes 2 batches. Had the
    // repeated batch been added, 99 would be left and the answer would be 1.
    EXPECT_EQ(2, allocator.ShouldRequestMoreBatches());
    EXPECT_FALSE(allocator.FeedAvailableBatchOnServer(10737418));
}

TEST(NetworkViewIDAllocatorTest, ABatchOfOneOnTheServerHoldsNoIDBesideTheUnassignedOne)
{
    NetworkViewIDAllocator allocator;
    ASSERT_TRUE(allocator.Clear(1, 2, 0, -1));
    ASSERT_TRUE(allocator.FeedAvailableBatchOnServer(0));
    // Feeding succeeds although batch 0 holds nothing but ID 0, which is not handed out, so the
    // supply is still empty.
    EXPECT_EQ(NetworkViewID(), allocator.AllocateViewID());
    EXPECT_EQ(2, allocator.ShouldRequestMoreBatches());
    ASSERT_TRUE(allocator.FeedAvailableBatchOnServer(1));
    EXPECT_EQ(Allocated(1), allocator.AllocateViewID());
    EXPECT_EQ(NetworkViewID(), allocator.AllocateViewID());
}
} // namespace
