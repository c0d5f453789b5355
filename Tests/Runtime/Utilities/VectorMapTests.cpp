/*
 * Exercises the sorted containers vector_map and vector_set through insertion, lookup, erasure and
 * iteration. Iteration order is part of what is checked, so the tests copy whole containers out
 * and compare them with literal lists. Entries arrive either one at a time, where each insertion
 * keeps the order, or in bulk through push_unsorted followed by one sort. A custom comparison and
 * the memory label of the map's storage are covered as well.
 */
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/vector_map.h"
#include "Runtime/Utilities/vector_set.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
template <class Container>
std::vector<typename Container::value_type> Contents(const Container& container)
{
    return std::vector<typename Container::value_type>(container.begin(), container.end());
}

TEST(VectorMap, InsertKeepsKeysSortedAndDistinct)
{
    vector_map<int, int> map;
    for (int key : {5, 1, 9, 3})
        EXPECT_TRUE(map.insert(std::make_pair(key, key * 10)).second);
    // A second insertion of key 3 must leave the stored 30 alone and return an iterator to that
    // entry, not store the new 0.
    const std::pair<vector_map<int, int>::iterator, bool> again = map.insert(std::make_pair(3, 0));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, 30);
    EXPECT_EQ(Contents(map),
              (std::vector<std::pair<int, int>>{{1, 10}, {3, 30}, {5, 50}, {9, 90}}));

    EXPECT_EQ(map.find(5)->second, 50);
    EXPECT_EQ(map.find(4), map.end());
    // Key 4 is absent, so lower_bound gives the next greater key, 5; upper_bound skips the equal
    // key 5 and gives 9.
    EXPECT_EQ(map.lower_bound(4)->first, 5);
    EXPECT_EQ(map.upper_bound(5)->first, 9);
    EXPECT_EQ(map.count(9), 1u);
    EXPECT_EQ(map.count(10), 0u);
}

TEST(VectorMap, SubscriptFindsOrInserts)
{
    vector_map<int, std::string> map;
    map[2] = "two";
    map[1] = "one";
    map[2] += "!";
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->second, "one");
    EXPECT_EQ(map[2], "two!");
    EXPECT_EQ(map.erase(1), 1u);
    EXPECT_EQ(map.erase(1), 0u);
    EXPECT_EQ(map.size(), 1u);
}

TEST(VectorMap, UnsortedCollectionIsSortedOnceKeepingTheFirstOfEqualKeys)
{
    vector_map<int, int> remap;
    remap.reserve(64);
    for (std::pair<int, int> entry : {std::pair{-4, 1}, {8, 2}, {-4, 3}, {2, 4}, {8, 5}})
        remap.push_unsorted(entry);
    // Keys -4 and 8 were each pushed twice; sorting drops the later entries, with values 3 and 5.
    remap.sort();
    EXPECT_EQ(Contents(remap), (std::vector<std::pair<int, int>>{{-4, 1}, {2, 4}, {8, 2}}));
}

struct CaseInsensitiveLess
{
    // Strings that differ only in case compare as 0, so neither is less than the other and the map
    // treats them as one key.
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a, b) < 0; }
};

TEST(VectorMap, UsesItsComparison)
{
    vector_map<std::string, std::string, CaseInsensitiveLess> paths;
    paths["Assets/Level"] = "a";
    // This finds the entry made by the line above, so it replaces the value and adds no second
    // key.
    paths["assets/level"] = "b";
    paths["ASSETS/Alpha"] = "c";
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths.begin()->first, "ASSETS/Alpha");
    EXPECT_EQ(paths.find("ASSETS/LEVEL")->second, "b");
}

TEST(VectorMap, AllocatesUnderTheGivenLabel)
{
    BaseAllocator* gfx = GetMemoryManager().GetAllocator(kMemTexture);
    // Measured first, since the label may already hold other allocations.
    const size_t before = gfx->GetAllocatedMemorySize();
    {
        vector_map<int, int> map(kMemTexture);
        map.reserve(10);
        // The exact match means that reserve asks for room for ten pairs and no more; leaving the
        // scope must give it all back.
        EXPECT_EQ(gfx->GetAllocatedMemorySize(), before + 10 * sizeof(std::pair<int, int>));
    }
    EXPECT_EQ(gfx->GetAllocatedMemorySize(), before);
}

TEST(VectorSet, InsertOneReportsPositionAndWhetherItInserted)
{
    vector_set<int> set;
    const std::pair<vector_set<int>::iterator, bool> first = set.insert_one(4);
    EXPECT_TRUE(first.second);
    set.insert_one(1);
    set.insert_one(7);
    const std::pair<vector_set<int>::iterator, bool> duplicate = set.insert_one(4);
    EXPECT_FALSE(duplicate.second);
    EXPECT_EQ(duplicate.first - set.begin(), 1);
    EXPECT_EQ(Contents(set), (std::vector<int>{1, 4, 7}));
    set.erase(set.find(1));
    EXPECT_EQ(Contents(set), (std::vector<int>{4, 7}));
}
} // namespace
