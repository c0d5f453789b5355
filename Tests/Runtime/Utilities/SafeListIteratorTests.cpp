/*
 * Checks that SafeListIterator can walk an intrusive list while the code called for a member
 * removes or adds members, itself included. Walk records which members were reached, and Ids
 * afterwards reads what the list holds; the two differ once a visit changes the list. Members that
 * join the list during a walk are left for the next one.
 */
#include "Runtime/Utilities/SafeListIterator.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
struct Member
{
    int id;
    // Stores the member's own address, so the members stay in fixed arrays and are not copied
    // while linked.
    ListNode<Member> node{this};
};

std::vector<int> Ids(List<ListNode<Member>>& list)
{
    std::vector<int> ids;
    for (ListNode<Member>& node : list)
        ids.push_back(node.GetData()->id);
    return ids;
}

// Walks the list, calling visit on each member the walk reaches; answers the members reached.
template <class Visit>
std::vector<int> Walk(List<ListNode<Member>>& list, Visit visit)
{
    std::vector<int> reached;
    SafeListIterator<Member> iterator(list);
    while (iterator.Next())
    {
        reached.push_back(iterator->GetData()->id);
        visit(*iterator->GetData());
    }
    // Once Next() has answered false there is no current node, and the iterator must not be
    // dereferenced.
    EXPECT_EQ(iterator.GetCurrentNode(), nullptr);
    return reached;
}

template <size_t kCount>
void Link(List<ListNode<Member>>& list, Member (&members)[kCount])
{
    for (Member& member : members)
        list.push_back(member.node);
}

// A visit that runs the action while the first member is called.
template <class Action>
auto WhileCallingTheFirst(Action action)
{
    // Copies the action into the returned lambda, because the parameter is gone by the time the
    // walk calls it.
    return [action](Member& member)
    {
        if (member.id == 1)
            action(member);
    };
}

TEST(SafeListIterator, AWalkThatChangesNothingLeavesTheListAsItWas)
{
    Member members[] = {{1}, {2}, {3}};
    List<ListNode<Member>> list;
    Link(list, members);
    EXPECT_EQ(Walk(list, [](Member&) {}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));

    List<ListNode<Member>> empty;
    EXPECT_TRUE(Walk(empty, [](Member&) {}).empty());
    EXPECT_TRUE(empty.empty());
}

TEST(SafeListIterator, MembersRemovedOrAddedDuringTheWalk)
{
    Member members[] = {{1}, {2}, {3}, {4}};
    Member added{5};
    List<ListNode<Member>> list;
    Link(list, members);
    // One not reached yet, and the running one.
    const std::vector<int> reached = Walk(list, WhileCallingTheFirst(
                                                    [&](Member& member)
                                                    {
                                                        // Member 3 has not been reached yet, so removing it
                                                        // keeps it from being called at all.
                                                        members[2].node.RemoveFromList();
                                                        // Removes the member whose visit is running; the
                                                        // walk must still find its way to member 2.
                                                        member.node.RemoveFromList();
                                                        list.push_back(added.node);
                                                    }));
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 4}));
    // 5 stands before 2 and 4: members still waiting for their turn end up behind what was added
    // during the walk. Code that changes the list in a visit cannot count on the old order.
    EXPECT_EQ(Ids(list), (std::vector<int>{5, 2, 4}));
}

TEST(SafeListIterator, AMemberRemovedAndAddedAgainBeforeItsTurnWaits)
{
    Member members[] = {{1}, {2}, {3}};
    List<ListNode<Member>> list;
    Link(list, members);
    const std::vector<int> reached = Walk(list, WhileCallingTheFirst(
                                                    [&](Member&)
                                                    {
                                                        members[1].node.RemoveFromList();
                                                        // Linking member 2 again counts as a new addition,
                                                        // so this walk passes it over although it was there
                                                        // at the start.
                                                        list.push_back(members[1].node);
                                                    }));
    EXPECT_EQ(reached, (std::vector<int>{1, 3}));
    // It keeps the place it was given by push_back, ahead of member 3, which was still waiting.
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
}
} // namespace
