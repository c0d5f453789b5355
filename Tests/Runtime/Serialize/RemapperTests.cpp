/*
 * Checks the two-way mapping between stored identities (file index and path ID) and instance IDs.
 * An identity gets its ID in one of two ways: from a map that is filled on first request, or by
 * arithmetic inside a range reserved for one file. Both draw on the same highest ID, which goes up
 * in steps of 2, so the expected numbers depend on the order of the calls before them.
 */
#include "Runtime/Serialize/Remapper.h"
#include "Tests/Runtime/Serialize/StoredTestObjects.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace
{
SerializedObjectIdentifier Identity(int file, int pathID)
{
    return SerializedObjectIdentifier(file, pathID);
}

TEST(Remapper, HandsOutEvenIDsInTheOrderIdentitiesAreFirstAskedFor)
{
    Remapper remapper;
    // File index -1 stands for no file. It gets the null ID and uses up no number, so the next
    // identity still starts at 2.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(-1, 5)), 0);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(1, 9)), 2);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(0, 3)), 4);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(1, 9)), 2);
    EXPECT_EQ(remapper.GetHighestID(), 4);

    SerializedObjectIdentifier identity;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(4, &identity));
    EXPECT_EQ(identity, Identity(0, 3));
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(6, &identity));
    // A failed lookup doesn't leave the old answer in place but resets it to no file and path ID
    // 0.
    EXPECT_EQ(identity, Identity(-1, 0));

    remapper.Remove(2);
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(2, &identity));
    // A removed ID is not given out again: the same identity comes back under the next free
    // number.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(1, 9)), 6);
}

TEST(Remapper, APreallocatedRangeNumbersByPathIDWithoutMapEntries)
{
    Remapper remapper;
    remapper.SetHighestID(10000);
    ASSERT_TRUE(remapper.PreallocateIDs(3, 1, 7));
    // In the range an ID is the old highest + 2 + 2 * path ID: 10002 + 2 = 10004 for path ID 1 and
    // 10002 + 14 = 10016 for path ID 7.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(3, 1)), 10004);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(3, 2)), 10006);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(3, 7)), 10016);
    EXPECT_EQ(remapper.GetHighestID(), 10016);
    EXPECT_TRUE(remapper.IsInPreallocatedRange(10002));
    EXPECT_FALSE(remapper.IsInPreallocatedRange(10018));

    SerializedObjectIdentifier identity;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(10006, &identity));
    EXPECT_EQ(identity, Identity(3, 2));

    // Another file's objects and path IDs past the range get IDs of their own.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(4, 1)), 10018);
    // By the range's formula path ID 8 would be 10018, which already belongs to file 4. It lies
    // past the reserved end and so goes through the map.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(3, 8)), 10020);

    // Clearing the range forgets the identities that existed only by arithmetic, while mapped ones
    // such as 10020 stay. Path ID 1 then gets a new number, not its former 10004.
    remapper.ClearPreallocatedIDs();
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(10006, &identity));
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(10020, &identity));
    EXPECT_EQ(identity, Identity(3, 8));
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(3, 1)), 10022);
}

TEST(Remapper, RefusesRangesWhoseIDsWouldLandOnOtherObjects)
{
    struct RangeCase
    {
        const char* name;
        int lowest;
        int highest;
        bool accepted;
    };
    // With a highest ID of 100 the last case gives path ID 1073741772, whose ID is 102 + 2 *
    // 1073741772 = 2147483646 and just fits an int. Doubling 0x40000000 alone already exceeds it.
    const RangeCase cases[] = {
        {"path IDs from 0", 0, 5, true},
        {"a negative path ID", -1, 5, false},
        {"a path ID past the ID space", 1, 0x40000000, false},
        {"the largest path ID that fits", 1, (0x7FFFFFFF - 102) / 2, true},
    };
    for (const RangeCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Remapper remapper;
        remapper.SetHighestID(100);
        EXPECT_EQ(remapper.PreallocateIDs(1, test.lowest, test.highest), test.accepted);
        // A refused range changes nothing: the highest ID stays at 100 and no file is recorded as
        // having a range.
        EXPECT_EQ(remapper.GetHighestID() > 100, test.accepted);
        EXPECT_EQ(remapper.GetPreallocatedFileIndex(), test.accepted ? 1 : -1);
    }
}

TEST(Remapper, AnIdentityMappedBeforeARangeKeepsItsIDInsideIt)
{
    Remapper remapper;
    const int mapped = remapper.GetOrGenerateMemoryID(Identity(3, 4));
    ASSERT_TRUE(remapper.PreallocateIDs(3, 1, 6));
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(3, 4)), mapped);
    // The range begins at mapped + 2, and path ID 5 adds 10. The number that path ID 4 would have
    // there goes unused, since its mapped ID takes precedence.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(3, 5)), mapped + 2 + 10);
    SerializedObjectIdentifier identity;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(mapped, &identity));
    EXPECT_EQ(identity, Identity(3, 4));
}

TEST(Remapper, NoIDIsHandedOutPastTheLargestPositiveOne)
{
    struct HighestCase
    {
        int highest;
        int next;
    };
    // From the first highest ID one more step of 2 still fits. From the other two it would pass
    // the largest int, so the answer is 0, which maps to no identity.
    const HighestCase cases[] = {
        {std::numeric_limits<int>::max() - 3, std::numeric_limits<int>::max() - 1},
        {std::numeric_limits<int>::max() - 1, 0},
        {std::numeric_limits<int>::max(), 0},
    };
    for (const HighestCase& test : cases)
    {
        SCOPED_TRACE(test.highest);
        Remapper remapper;
        remapper.SetHighestID(test.highest);
        LogCapture log;
        EXPECT_EQ(remapper.GetOrGenerateMemoryID(Identity(1, 1)), test.next);
        EXPECT_EQ(log.Contains("No instance ID is left"), test.next == 0);
        SerializedObjectIdentifier identity;
        EXPECT_EQ(remapper.InstanceIDToSerializedObjectIdentifier(test.next, &identity),
                  test.next != 0);
    }
}

TEST(Remapper, FilesAreForgottenWholeAndAskedForTheirObjectsInMemory)
{
    InitializeObjectModelForTests();
    Remapper remapper;
    remapper.SetHighestID(30000);
    const int first = remapper.GetOrGenerateMemoryID(Identity(2, 1));
    const int second = remapper.GetOrGenerateMemoryID(Identity(2, 2));
    const int other = remapper.GetOrGenerateMemoryID(Identity(3, 1));
    // Only the second identity gets a live object, made under its instance ID. The other IDs are
    // merely mapped, so GetAllLoadedObjectsAtPath must leave them out.
    StoredTestObject* loaded = static_cast<StoredTestObject*>(
        Object::Produce(ClassID_StoredTestObject, second, kMemBaseObject, kCreateOnMainThread));

    std::set<int> inMemory;
    remapper.GetAllLoadedObjectsAtPath(2, &inMemory);
    EXPECT_EQ(inMemory, std::set<int>{second});

    std::vector<int> removed;
    remapper.RemoveCompletePathID(2, &removed);
    EXPECT_EQ(removed, (std::vector<int>{first, second}));
    SerializedObjectIdentifier identity;
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(first, &identity));
    EXPECT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(other, &identity));
    // Forgetting the file removes the mapping but not the object, which still has to be unloaded
    // here.
    UnloadObject(loaded);
}

// Identities order by file, then by signed path ID: a file's negative and huge path IDs lie
// inside its own key range and never inside a neighbour's.
TEST(Remapper, RemovingAFileTakesAllItsPathIDsAndNoNeighboursOnes)
{
    // Listed in ascending order, because RemoveCompletePathID reports the removed IDs by signed
    // path ID and the expected list is built from this array.
    const int paths[] = {std::numeric_limits<int>::min(), -1, 0, 1,
                         std::numeric_limits<int>::max()};
    Remapper remapper;
    std::map<SerializedObjectIdentifier, int> given;
    // File 5 has a neighbour on each side with the same extreme path IDs, so a removal that
    // reached one key too far would take an entry of file 4 or 6.
    for (int file : {4, 5, 6})
        for (int pathID : paths)
            given[Identity(file, pathID)] = remapper.GetOrGenerateMemoryID(Identity(file, pathID));

    std::vector<int> removed;
    remapper.RemoveCompletePathID(5, &removed);
    std::vector<int> expected;
    for (int pathID : paths)
        expected.push_back(given[Identity(5, pathID)]);
    EXPECT_EQ(removed, expected);

    for (const auto& [identity, instanceID] : given)
    {
        SerializedObjectIdentifier found;
        const bool kept = identity.serializedFileIndex != 5;
        EXPECT_EQ(remapper.InstanceIDToSerializedObjectIdentifier(instanceID, &found), kept)
            << identity.serializedFileIndex << " " << identity.localIdentifierInFile;
        // Only kept entries are compared, as a failed lookup gives no identity to check.
        if (kept)
        {
            EXPECT_EQ(found, identity);
        }
    }
}
} // namespace
