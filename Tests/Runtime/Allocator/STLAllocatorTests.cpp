/*
 * Checks that stl_allocator charges container memory to the right label, fixed by the template or
 * carried by the instance, and respects its alignment argument.
 */
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/STLAllocator.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <list>
#include <vector>

namespace
{
// Tests compare against an earlier reading, since other code may hold memory under the same label.
size_t AllocatedUnder(MemLabelId label)
{
    return GetMemoryManager().GetAllocator(label)->GetAllocatedMemorySize();
}

TEST(STLAllocator, AllocatesUnderTheTemplateLabel)
{
    const size_t before = AllocatedUnder(kMemTexture);
    {
        std::vector<int, stl_allocator<int, kMemTexture>> texels;
        // 100 ints of 4 bytes give exactly 400.
        texels.reserve(100);
        EXPECT_EQ(AllocatedUnder(kMemTexture), before + 400);
    }
    EXPECT_EQ(AllocatedUnder(kMemTexture), before);
}

TEST(STLAllocator, AnInstanceLabelTravelsThroughRebind)
{
    const size_t before = AllocatedUnder(kMemBaseObject);
    std::list<int, stl_allocator<int>> nodes{stl_allocator<int>(kMemBaseObject)};
    nodes.push_back(1);
    nodes.push_back(2);
    // The list allocates nodes, not bare ints, so the rebound allocator must keep the label, and
    // links make the total strictly larger.
    EXPECT_GT(AllocatedUnder(kMemBaseObject), before + 2 * sizeof(int));
    nodes.clear();
    EXPECT_EQ(AllocatedUnder(kMemBaseObject), before);
}

TEST(STLAllocator, HonoursTheTemplateAlignment)
{
    stl_allocator<char, kMemDefault, 64> allocator;
    for (size_t count : {1u, 7u, 100u})
    {
        char* block = allocator.allocate(count);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
        allocator.deallocate(block, count);
    }
}

TEST(STLAllocator, ContainersWithDifferentLabelsExchangeStorage)
{
    std::vector<int, stl_allocator<int>> a{stl_allocator<int>(kMemTexture)};
    std::vector<int, stl_allocator<int>> b{stl_allocator<int>(kMemProfiler)};
    a.assign(10, 1);
    b.assign(20, 2);
    // The standard leaves swapping containers with unequal allocators undefined unless the
    // allocator propagates on swap, so this relies on the allocator's traits or equality.
    a.swap(b);
    EXPECT_EQ(a.size(), 20u);
    EXPECT_EQ(b.size(), 10u);
}
} // namespace
