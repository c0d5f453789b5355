/*
 * Checks how dynamic_array grows, copies and owns its storage by watching the allocator behind its
 * memory label. Held reads that allocator's byte count, so comparing it with an earlier reading
 * shows when storage is taken and given back. An array either owns its storage or views foreign
 * memory set by assign_external, and the tests follow it from one state to the other.
 */
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// The profiler's allocator serves no one else in these tests, so its counters show exactly what
// an array holds.
const MemLabelId kLabel = kMemProfiler;

size_t Held()
{
    return GetMemoryManager().GetAllocator(kLabel)->GetAllocatedMemorySize();
}

std::vector<int> Contents(const dynamic_array<int>& array)
{
    return std::vector<int>(array.begin(), array.end());
}

// A full array doubles: the fifth element takes the capacity from 4 to 8. Held exceeds its first
// reading by just the current capacity, so the old block must be freed at each growth. clear gives
// the storage back as well as emptying the array.
TEST(DynamicArray, PushBackDoublesTheCapacityUnderItsLabel)
{
    const size_t before = Held();
    dynamic_array<int> array(kLabel);
    EXPECT_EQ(array.get_memory_label(), kLabel);
    const size_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        EXPECT_EQ(array.capacity(), expected[i]) << i;
        EXPECT_EQ(Held(), before + expected[i] * sizeof(int)) << i;
    }
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array.data()) % 16, 0u);
    array.clear();
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(Held(), before);
}

// The argument refers to an element of the array itself. The second push finds capacity 1 and the
// third finds 2, so both replace the storage, and the value must be read before the old block is
// gone.
TEST(DynamicArray, PushBackOfItsOwnElementSurvivesTheGrowth)
{
    dynamic_array<int> array(kLabel);
    array.push_back(41);
    array.push_back(array[0]); // grows while reading from the old storage
    array.push_back(array.back());
    EXPECT_EQ(Contents(array), (std::vector<int>{41, 41, 41}));
}

TEST(DynamicArray, ResizeInitialisedAndUninitialised)
{
    dynamic_array<int> array(kLabel);
    array.resize_initialized(3, 7);
    EXPECT_EQ(Contents(array), (std::vector<int>{7, 7, 7}));
    array.resize_uninitialized(1);
    EXPECT_EQ(array.capacity(), 3u); // shrinking keeps the storage
    // Only the new elements are filled: the 7 stays and three 9s follow it.
    array.resize_initialized(4, 9);
    EXPECT_EQ(Contents(array), (std::vector<int>{7, 9, 9, 9}));
    // With true the capacity grows by doubling where that is enough: 5 elements take it from 4 to
    // 8, but 20 is more than twice 8 and is used as it is.
    array.resize_uninitialized(5, true);
    EXPECT_EQ(array.capacity(), 8u);
    array.resize_uninitialized(20, true);
    EXPECT_EQ(array.capacity(), 20u);
    // Cuts off the elements added by resize_uninitialized, whose values are not defined, before
    // the contents are compared.
    array.resize_uninitialized(2);
    array.shrink_to_fit();
    EXPECT_EQ(array.capacity(), 2u);
    EXPECT_EQ(Contents(array), (std::vector<int>{7, 9}));
}

TEST(DynamicArray, InsertAndErase)
{
    dynamic_array<int> array(kLabel);
    const int start[] = {1, 2, 6};
    array.assign(start, start + 3);
    const int middle[] = {3, 4, 5};
    int* position = array.insert(array.begin() + 2, middle, middle + 3);
    // Compared with a fresh begin(), because the insertion may have moved the storage.
    EXPECT_EQ(position, array.begin() + 2);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    array.insert(array.end(), start, start + 1);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
    // The end of the range is excluded: positions 1 to 3, holding 2, 3 and 4, are removed, and the
    // result points at the 5 that moved up.
    EXPECT_EQ(array.erase(array.begin() + 1, array.begin() + 4), array.begin() + 1);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 5, 6, 1}));
    array.erase(array.end() - 1);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 5, 6}));
}

// The array views three of the four ints, and foreign[3] stands guard: the push of 99 needs a
// fourth slot and must copy the elements out, not overwrite the 40.
TEST(DynamicArray, ForeignStorageIsNeverFreedNorResized)
{
    const size_t before = Held();
    int foreign[4] = {10, 20, 30, 40};
    dynamic_array<int> array(kLabel);
    array.push_back(1); // owned storage is released when the array turns to foreign memory
    array.assign_external(foreign, foreign + 3);
    EXPECT_EQ(Held(), before);
    EXPECT_FALSE(array.owns_data());
    EXPECT_EQ(array.data(), foreign);
    EXPECT_EQ(array.capacity(), 3u);

    array.shrink_to_fit();
    EXPECT_EQ(array.data(), foreign);
    array.push_back(99); // past the foreign capacity: copied into owned storage
    EXPECT_TRUE(array.owns_data());
    EXPECT_NE(array.data(), foreign);
    EXPECT_EQ(Contents(array), (std::vector<int>{10, 20, 30, 99}));
    EXPECT_EQ(foreign[3], 40);

    array.assign_external(foreign, foreign + 4);
    array.clear(); // a sanitizer build would stop on freeing the stack array
    EXPECT_EQ(Held(), before);
    EXPECT_EQ(foreign[0], 10);
}

// A copy of a viewing array gets storage of its own, while a move keeps the same pointer and
// empties the source. swap exchanges the labels along with the storage, so a block stays paired
// with the label it was allocated under.
TEST(DynamicArray, CopiesOwnTheirStorageAndMovesTakeIt)
{
    int foreign[2] = {5, 6};
    dynamic_array<int> viewing(kLabel);
    viewing.assign_external(foreign, foreign + 2);
    dynamic_array<int> copy(viewing);
    EXPECT_TRUE(copy.owns_data());
    EXPECT_EQ(copy.get_memory_label(), kLabel);
    EXPECT_EQ(Contents(copy), (std::vector<int>{5, 6}));

    const int* storage = copy.data();
    dynamic_array<int> moved(std::move(copy));
    EXPECT_EQ(moved.data(), storage);
    EXPECT_TRUE(copy.empty());

    dynamic_array<int> other(kMemDefault);
    other.push_back(1);
    other.swap(moved);
    EXPECT_EQ(other.data(), storage);
    EXPECT_EQ(other.get_memory_label(), kLabel);
    EXPECT_EQ(moved.get_memory_label(), kMemDefault);
}

TEST(DynamicArray, AFailedGrowthLeavesTheArrayAsItWas)
{
    LogCapture capture;
    dynamic_array<int> array(kLabel);
    array.push_back(3);
    // This many ints take about half of SIZE_MAX bytes: the size does not overflow, but no
    // allocator can supply it.
    EXPECT_THROW(array.reserve(SIZE_MAX / 8), std::bad_alloc);
    EXPECT_EQ(array.capacity(), 1u);
    EXPECT_EQ(Contents(array), (std::vector<int>{3}));
    EXPECT_TRUE(capture.Contains("Could not allocate memory"));
}
} // namespace
