/*
 * Exercises an intrusive list, in which the links live inside the items and the list allocates
 * nothing for them. A node can be in one list at a time, so linking it somewhere first takes it
 * out of wherever it was. Values reads a list front to back through the nodes, and the tests
 * compare that order after each change. The last test covers lifetimes: nodes and lists may be
 * destroyed in either order.
 */
#include "Runtime/Utilities/LinkedList.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// The node is given the item's address, which is how GetData() leads from a link back to its item.
// An Item therefore has to stay in place while its node is used.
struct Item
{
    explicit Item(int value)
        : value(value)
        , node(this)
    {
    }
    int value;
    ListNode<Item> node;
};

typedef List<ListNode<Item>> ItemList;

std::vector<int> Values(ItemList& list)
{
    std::vector<int> values;
    for (ListNode<Item>& node : list)
        values.push_back(node.GetData()->value);
    return values;
}

TEST(LinkedList, PushBackMovesANodeOutOfAnyList)
{
    Item a(1), b(2), c(3);
    ItemList first, second;
    EXPECT_TRUE(first.empty());
    first.push_back(a.node);
    first.push_back(b.node);
    first.push_back(c.node);
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2, 3}));

    second.push_back(b.node);
    EXPECT_EQ(Values(first), (std::vector<int>{1, 3}));
    EXPECT_EQ(Values(second), (std::vector<int>{2}));
    // The node is already in this list: pushing it again moves it to the end instead of linking it
    // twice.
    first.push_back(a.node);
    EXPECT_EQ(Values(first), (std::vector<int>{3, 1}));
    first.push_front(b.node);
    EXPECT_EQ(Values(first), (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(first.size_slow(), 3u);
    EXPECT_EQ(&first.front(), &b.node);
    EXPECT_EQ(&first.back(), &a.node);
}

TEST(LinkedList, InsertAndRemoveNode)
{
    Item a(1), b(2), c(3);
    ItemList list;
    list.push_back(a.node);
    list.push_back(c.node);
    list.insert(ItemList::iterator(&c.node), b.node);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    // Inserting a node before itself has to leave the order alone; unlinking it first would lose
    // the position to insert at.
    list.insert(ItemList::iterator(&b.node), b.node);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));

    ItemList::RemoveNode(b.node);
    EXPECT_FALSE(b.node.IsInList());
    // Removing a node that is in no list changes nothing.
    ItemList::RemoveNode(b.node);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    // erase answers the position after the erased node, here that of c.
    EXPECT_EQ(list.erase(list.begin()), ItemList::iterator(&c.node));
    EXPECT_EQ(Values(list), (std::vector<int>{3}));
}

TEST(LinkedList, AppendSwapAndClear)
{
    Item a(1), b(2), c(3);
    ItemList first, second;
    first.push_back(a.node);
    second.push_back(b.node);
    second.push_back(c.node);
    first.append(second);
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(second.empty());

    first.swap(second);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(Values(second), (std::vector<int>{1, 2, 3}));
    first.swap(second);
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(second.empty());
    // An empty list stays a correct self-linked head after swapping.
    second.push_back(c.node);
    EXPECT_EQ(Values(second), (std::vector<int>{3}));
    // The push into second took c out of first.
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2}));

    first.clear();
    EXPECT_TRUE(first.empty());
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_FALSE(b.node.IsInList());
}

TEST(LinkedList, DestroyedNodesAndListsUnlink)
{
    Item a(1);
    ItemList list;
    {
        // Destroyed while still linked: its destructor has to unlink it, or the list would keep a
        // pointer to a dead node.
        Item b(2);
        list.push_back(a.node);
        list.push_back(b.node);
    }
    EXPECT_EQ(Values(list), (std::vector<int>{1}));
    {
        // The push moves a out of list, and the end of shortLived unlinks it, so afterwards a is
        // in neither.
        ItemList shortLived;
        shortLived.push_back(a.node);
    }
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_TRUE(list.empty());

    list.push_back(a.node);
    // The copy stays unlinked, since two nodes cannot both sit between the same neighbours.
    const ListNode<Item> copied(a.node);
    EXPECT_FALSE(copied.IsInList());
    EXPECT_EQ(Values(list), (std::vector<int>{1}));
}
} // namespace
