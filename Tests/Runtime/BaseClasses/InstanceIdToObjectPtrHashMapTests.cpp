/*
 * Checks the hash table from instance IDs to object pointers against a std::map that gets the same
 * calls. A seeded random run inserts and removes entries in both, comparing return values at once
 * and the whole contents at intervals. A second test pins down the rules for a repeated ID, for ID
 * 0 and for removal with a pointer that does not match.
 */
#include "Runtime/BaseClasses/InstanceIdToObjectPtrHashMap.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace
{
// The table never looks at its objects: distinct made-up addresses stand for them.
Object* FakeObject(int instanceID)
{
    // The low 16 bits of the ID pick a 16-byte slot above 0x10000, so the result is never null: ID
    // 1 gives 0x10010 and ID 2 gives 0x10020. IDs that differ by a multiple of 65536 would share
    // an address.
    return reinterpret_cast<Object*>(static_cast<uintptr_t>(0x10000 + 16 * (instanceID & 0xffff)));
}

void ExpectSameEntries(const InstanceIdToObjectPtrHashMap& table,
                       const std::map<int, Object*>& model)
{
    ASSERT_EQ(table.size(), model.size());
    for (const auto& [instanceID, object] : model)
        ASSERT_EQ(table.Find(instanceID), object) << instanceID;
    size_t visited = 0;
    table.ForEach(
        [&](int instanceID, Object* object)
        {
            ++visited;
            ASSERT_EQ(model.count(instanceID), 1u) << instanceID;
            EXPECT_EQ(model.at(instanceID), object);
        });
    EXPECT_EQ(visited, model.size());
}

// Many more keys than the first table holds, inserted and removed in a scrambled order: probe
// runs form, wrap around the end of the table and are cut by removals, and the table grows.
TEST(InstanceIdToObjectPtrHashMap, AgreesWithAnOrderedMapThroughInsertsAndRemovals)
{
    InstanceIdToObjectPtrHashMap table(4);
    std::map<int, Object*> model;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> keys(-300, 300);
    for (int step = 0; step < 20000; ++step)
    {
        const int instanceID = 2 * keys(random);
        if (instanceID == 0)
            continue;
        if (random() % 3 != 0)
        {
            const bool inserted = table.Insert(instanceID, FakeObject(instanceID));
            EXPECT_EQ(inserted, model.emplace(instanceID, FakeObject(instanceID)).second);
        }
        else
        {
            const bool removed = table.Remove(instanceID, FakeObject(instanceID));
            EXPECT_EQ(removed, model.erase(instanceID) == 1);
        }
        if (step % 500 == 0)
            ExpectSameEntries(table, model);
        // A failed ASSERT in ExpectSameEntries returns from that helper alone, so the loop has to
        // look for it and stop here.
        ASSERT_FALSE(HasFatalFailure());
    }
    ExpectSameEntries(table, model);
}

TEST(InstanceIdToObjectPtrHashMap, KeepsTheFirstEntryOfAnIDAndRemovesOnlyItsOwnObject)
{
    InstanceIdToObjectPtrHashMap table(16);
    Object* first = FakeObject(1);
    Object* second = FakeObject(2);
    // The calls run in list order while the array is built, since a braced list is evaluated left
    // to right. The later rows rely on the first one having stored -12.
    const struct
    {
        const char* name;
        bool result;
    } cases[] = {
        {"a new ID", table.Insert(-12, first)},
        {"the same ID again", !table.Insert(-12, second)},
        {"ID 0 names no object", !table.Insert(0, first)},
        {"another object under the ID", !table.Remove(-12, second)},
        {"an ID not in the table", !table.Remove(-14, first)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.result) << c.name;
    EXPECT_EQ(table.Find(-12), first);
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_TRUE(table.Remove(-12, first));
    EXPECT_EQ(table.Find(-12), nullptr);
    EXPECT_EQ(table.size(), 0u);
}
} // namespace
