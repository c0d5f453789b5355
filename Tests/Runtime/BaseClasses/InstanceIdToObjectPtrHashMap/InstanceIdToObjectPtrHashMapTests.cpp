#include "Runtime/BaseClasses/InstanceIdToObjectPtrHashMap.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <thread>

namespace
{
// The table never looks at its objects: distinct made-up addresses stand for them.
Object* FakeObject(int instanceID)
{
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
        ASSERT_FALSE(HasFatalFailure());
    }
    ExpectSameEntries(table, model);
}

TEST(InstanceIdToObjectPtrHashMap, KeepsTheFirstEntryOfAnIDAndRemovesOnlyItsOwnObject)
{
    InstanceIdToObjectPtrHashMap table(16);
    Object* first = FakeObject(1);
    Object* second = FakeObject(2);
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

// What the main thread saw of the table while another thread changed it.
struct ReaderTally
{
    int lookups = 0;
    int wrongResults = 0;
    int firstWrongID = 0;

    void Check(const InstanceIdToObjectPtrHashMap& table, int instanceID, Object* expected)
    {
        ++lookups;
        if (table.Find(instanceID) == expected)
            return;
        if (wrongResults++ == 0)
            firstWrongID = instanceID;
    }
};

// The loading thread enters objects while the main thread looks them up without a lock: growth
// far past the first capacity must never take the slots from under a lookup, nor hide an entry
// that was in the table before the lookup began.
TEST(InstanceIdToObjectPtrHashMap, GrowthOnAnotherThreadKeepsEveryEntryVisibleToLookups)
{
    // Many fresh tables: a replaced array is freed soonest after the small early growths.
    const int kTables = 200;
    const int kEntries = 1000;
    ReaderTally tally;
    std::mt19937 random(11);
    for (int round = 0; round < kTables; ++round)
    {
        InstanceIdToObjectPtrHashMap table(16);
        std::atomic<bool> looking{false};
        std::atomic<int> entered{0};
        std::thread loader(
            [&]
            {
                while (!looking.load(std::memory_order_acquire))
                {
                }
                for (int i = 1; i <= kEntries; ++i)
                {
                    table.Insert(-2 * i, FakeObject(-2 * i));
                    entered.store(i, std::memory_order_release);
                }
            });
        looking.store(true, std::memory_order_release);
        for (int seen = 0; seen < kEntries;)
        {
            seen = entered.load(std::memory_order_acquire);
            // Odd IDs are never entered.
            tally.Check(table, 2 * seen + 1, nullptr);
            if (seen == 0)
                continue;
            const int earlier = 1 + static_cast<int>(random() % static_cast<unsigned>(seen));
            tally.Check(table, -2 * seen, FakeObject(-2 * seen));
            tally.Check(table, -2 * earlier, FakeObject(-2 * earlier));
        }
        loader.join();
        ASSERT_EQ(table.size(), size_t{kEntries});
    }
    EXPECT_EQ(tally.wrongResults, 0) << "of " << tally.lookups << ", first " << tally.firstWrongID;
}

// Removal shifts the rest of a probe run back, moving entries that stay past the slot a lookup
// is probing: a lookup that overlaps a removal must still find every entry that stays, and never
// answer an ID with another ID's object.
TEST(InstanceIdToObjectPtrHashMap, RemovalsOnAnotherThreadNeverHideEntriesThatStay)
{
    const int kStaying = 100;
    const int kPassing = 1900;
    const int kRounds = 2000;
    // Nearly half full, so that probe runs are long and removals shift staying entries.
    InstanceIdToObjectPtrHashMap table(kStaying + kPassing);
    for (int i = 1; i <= kStaying; ++i)
        table.Insert(-2 * i, FakeObject(-2 * i));
    std::atomic<bool> done{false};
    std::thread loader(
        [&]
        {
            for (int round = 0; round < kRounds; ++round)
            {
                for (int i = 1; i <= kPassing; ++i)
                    table.Insert(2 * i, FakeObject(2 * i));
                for (int i = 1; i <= kPassing; ++i)
                    table.Remove(2 * i, FakeObject(2 * i));
            }
            done.store(true, std::memory_order_release);
        });
    ReaderTally tally;
    int passingMismatches = 0;
    while (!done.load(std::memory_order_acquire))
        for (int i = 1; i <= kStaying; ++i)
        {
            tally.Check(table, -2 * i, FakeObject(-2 * i));
            const int passingID = 2 * (1 + i % kPassing);
            Object* passing = table.Find(passingID);
            passingMismatches += passing != nullptr && passing != FakeObject(passingID);
        }
    loader.join();
    EXPECT_GT(tally.lookups, 0);
    EXPECT_EQ(tally.wrongResults, 0) << "of " << tally.lookups << ", first " << tally.firstWrongID;
    EXPECT_EQ(passingMismatches, 0);
    EXPECT_EQ(table.size(), size_t{kStaying});
}
} // namespace
