/*
 * Exercises the node pool, the open list ordered by total cost and the PolyQueue that drives both.
 * A node comes from the pool by polygon reference, enters the open list with its total, and is
 * marked closed once taken off. Pool and list are passed to PolyQueue by pointer, so the tests can
 * inspect them behind its back.
 */
#include "External/Walkmesh/NavMeshNode.h"
#include "External/Walkmesh/PolyQueue.h"

#include <gtest/gtest.h>

namespace
{
TEST(wmNodePoolTest, HashAndNodes)
{
    // The integer mix, by hand for 1.
    unsigned int a = 1;
    a += ~(a << 15);
    a ^= a >> 10;
    a += a << 3;
    a ^= a >> 6;
    a += ~(a << 11);
    a ^= a >> 16;
    EXPECT_EQ(a, wmHashRef(1));
    EXPECT_NE(wmHashRef(1), wmHashRef(2));

    wmNodePool pool(3, 2);
    ASSERT_TRUE(pool.isValid());
    EXPECT_EQ(nullptr, pool.findNode(7));
    wmNode* first = pool.getNode(7);
    ASSERT_NE(nullptr, first);
    // Indices start at 1. Index 0 stands for no node, in both directions, which is why a fresh
    // node's pidx of 0 means it has no parent.
    EXPECT_EQ(1u, pool.getNodeIdx(first));
    EXPECT_EQ(first, pool.getNodeAtIdx(1));
    EXPECT_EQ(nullptr, pool.getNodeAtIdx(0));
    EXPECT_EQ(0u, pool.getNodeIdx(nullptr));
    EXPECT_EQ(7u, first->id);
    EXPECT_EQ(0u, first->pidx);
    EXPECT_EQ(0u, first->flags);
    EXPECT_EQ(first, pool.getNode(7));
    EXPECT_NE(nullptr, pool.getNode(8));
    EXPECT_NE(nullptr, pool.getNode(9));
    EXPECT_EQ(nullptr, pool.getNode(10)); // full
    EXPECT_EQ(first, pool.findNode(7));
    EXPECT_EQ(3, pool.getNodeCount());
    pool.clear();
    EXPECT_EQ(nullptr, pool.findNode(7));
    EXPECT_EQ(0, pool.getNodeCount());
}

TEST(wmNodePoolTest, OpenListOrder)
{
    wmNodePool pool(8, 4);
    wmNodeQueue open(8);
    const float totals[] = {5, 3, 3, 9, 1, 3};
    wmNode* nodes[6];
    for (int i = 0; i < 6; ++i)
    {
        // References start at 1, since 0 is the null reference.
        nodes[i] = pool.getNode(wmPolyRef(i + 1));
        nodes[i]->total = totals[i];
        open.push(nodes[i]);
    }
    nodes[3]->total = 2;
    // Changing a total does not move the node in the list. modify restores the order after the
    // total drops from 9 to 2.
    open.modify(nodes[3]);
    const float expected[] = {1, 2, 3, 3, 3, 5};
    for (float total : expected)
    {
        ASSERT_FALSE(open.empty());
        EXPECT_FLOAT_EQ(total, open.pop()->total);
    }
    EXPECT_TRUE(open.empty());
}

TEST(wmNodePoolTest, PolyQueueFloods)
{
    wmNodePool pool(4, 4);
    wmNodeQueue open(4);
    PolyQueue queue(&pool, &open);
    queue.UpdateCost(1, 5, nullptr, 2);
    wmNode* node = pool.findNode(1);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(unsigned(kNodeOpen), node->flags);
    EXPECT_FLOAT_EQ(2, node->pos[0]);
    queue.UpdateCost(1, 6, nullptr, 3); // costlier: kept
    EXPECT_FLOAT_EQ(5, node->total);
    queue.UpdateCost(2, 1, node, 4);
    queue.UpdateCost(1, 4, nullptr, 1); // cheaper: lowered and re-sifted
    EXPECT_FLOAT_EQ(4, node->total);
    EXPECT_FLOAT_EQ(1, node->pos[0]);
    wmNode* top = open.pop();
    // Node 2 with total 1 comes before node 1 with total 4. Its pidx is the pool index of node 1,
    // its parent.
    EXPECT_EQ(2u, top->id);
    EXPECT_EQ(1u, top->pidx);
    // The test closes the node itself. IsProcessed then holds for 2, but not for 1, which is still
    // open, nor for 3, which never got a node.
    top->flags = kNodeClosed;
    EXPECT_TRUE(queue.IsProcessed(2));
    EXPECT_FALSE(queue.IsProcessed(1));
    EXPECT_FALSE(queue.IsProcessed(3));
    queue.UpdateCost(2, 0, nullptr, 0); // closed: nothing happens
    EXPECT_FLOAT_EQ(1, top->total);
}
} // namespace
