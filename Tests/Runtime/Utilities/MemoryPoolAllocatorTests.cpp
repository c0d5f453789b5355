/*
 * Checks memory_pool_allocator, which hands single nodes to a MemoryPool and gets arrays of nodes
 * elsewhere. A default-built allocator uses a pool shared by all allocators of the same node type,
 * while one built from a given pool keeps that pool through rebinding. Standard containers are run
 * on both kinds, with the pool's bubble count showing where the memory came from.
 */
#include "Runtime/Utilities/memory_pool_allocator.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
struct Node
{
    double time;
    int id;
    // Compares the time alone, so nodes with equal times are equivalent and a multiset keeps them
    // in insertion order.
    bool operator<(const Node& other) const { return time < other.time; }
};
typedef memory_pool_allocator<Node> NodeAllocator;

TEST(MemoryPoolAllocator, SingleNodesComeFromOneSharedPoolPerType)
{
    NodeAllocator allocator;
    // Another container's allocator, rebound to the same node type, shares the pool.
    std::allocator_traits<memory_pool_allocator<int>>::rebind_alloc<Node> rebound;
    MemoryPool& pool = NodeAllocator::SharedPool();
    EXPECT_EQ(pool.GetBlockSize(), static_cast<int>(sizeof(Node)));
    EXPECT_EQ(pool.GetBlocksPerBubble(), 32 * 1024 / static_cast<int>(sizeof(Node)));

    Node* first = allocator.allocate(1);
    // The pool outlives this test and may already hold bubbles from other users of the type, so
    // later counts are compared with this one.
    const size_t bubbles = pool.GetBubbleCount();
    EXPECT_GE(bubbles, 1u);
    rebound.deallocate(first, 1);
    // The pool reuses the last freed block first, so getting the same address back shows that both
    // allocators work on one pool.
    EXPECT_EQ(allocator.allocate(1), first);

    std::vector<Node*> many;
    for (int i = 0; i < pool.GetBlocksPerBubble(); ++i)
        many.push_back(allocator.allocate(1));
    // A full bubble's worth of nodes on top of the one still held cannot fit in the bubbles there
    // were.
    EXPECT_EQ(pool.GetBubbleCount(), bubbles + 1);
    for (Node* node : many)
        allocator.deallocate(node, 1);
    allocator.deallocate(first, 1);
}

TEST(MemoryPoolAllocator, ContainersWorkOnIt)
{
    std::multiset<Node, std::less<Node>, NodeAllocator> nodes;
    for (int i = 0; i < 2000; ++i)
        nodes.insert(Node{static_cast<double>(i % 3), i});
    int previous = -1;
    for (const Node& node : nodes)
    {
        // Times are sorted, so the nodes of time 0 come first, with ids 0, 3, 6 and so on.
        if (node.time != 0.0)
            break;
        EXPECT_GT(node.id, previous);
        previous = node.id;
    }
    nodes.clear();

    // A growing vector asks for several nodes at once, which takes the array path.
    std::vector<Node, NodeAllocator> array;
    for (int i = 0; i < 100; ++i)
        array.push_back(Node{static_cast<double>(i), i});
    EXPECT_EQ(array[99].id, 99);
}

TEST(MemoryPoolAllocator, AGivenPoolServesEveryRebindingAndOnlySingleNodes)
{
    // 64-byte blocks, 16 to a bubble: large enough for the nodes of a map of int to Node.
    MemoryPool pool(false, "given pool", 64, 1024, kMemPoolAlloc);
    typedef std::pair<const int, Node> Pair;
    typedef std::map<int, Node, std::less<int>, memory_pool_allocator<Pair>> NodeMap;
    {
        NodeMap nodes{std::less<int>(), NodeMap::allocator_type(pool)};
        for (int i = 0; i < 100; ++i)
            nodes.emplace(i, Node{static_cast<double>(i), i});
        // Six bubbles of 16 hold 96 nodes, so 100 need a seventh.
        EXPECT_EQ(pool.GetBubbleCount(), 7u);
        EXPECT_EQ(nodes.rbegin()->second.id, 99);
    }

    memory_pool_allocator<Pair> given(pool);
    memory_pool_allocator<Node> rebound(given);
    EXPECT_EQ(&rebound.GetPool(), &pool);
    EXPECT_TRUE(rebound == given);
    // Allocators are equal when they use the same pool; a default-built one uses the shared pool.
    EXPECT_FALSE(rebound == NodeAllocator());

    // Arrays of nodes are not blocks of the pool.
    Node* three = rebound.allocate(3);
    EXPECT_EQ(pool.GetBubbleCount(), 7u);
    rebound.deallocate(three, 3);
}
} // namespace
