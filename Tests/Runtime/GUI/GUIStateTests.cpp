/*
 * Checks how a GUI state gives controls stable IDs from the hints they pass in. A state keeps a
 * list of hints with their IDs and a position in it; each request searches forward from the
 * position and takes a new ID from a global counter when nothing matches. ResetPosition starts
 * another pass over the same list, so a repeated sequence of hints gets its earlier IDs back.
 */
#include "Runtime/GUI/GUIState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The IDs one pass of a state hands out for the hints, from position 0.
std::vector<int> Pass(GUIState& state, const std::vector<int>& hints)
{
    state.ResetPosition();
    std::vector<int> ids;
    for (int hint : hints)
        ids.push_back(state.CalculateNextFromHintList(hint));
    return ids;
}

TEST(GUIStateTest, IDsComeFromOneCounterSharedByEveryState)
{
    GUIState first;
    GUIState second;
    // Read from the global counter rather than assumed, because tests that ran earlier in the
    // process may have used up IDs.
    const int start = GetGlobalGUIState().nextControlID;
    EXPECT_EQ(first.CalculateNextFromHintList(0), start);
    EXPECT_EQ(second.CalculateNextFromHintList(0), start + 1) << "another state, the next ID";
    EXPECT_EQ(first.CalculateNextFromHintList(0), start + 2);
    EXPECT_EQ(GetGlobalGUIState().nextControlID, start + 3);
}

TEST(GUIStateTest, PassesReplayTheirIDsFromTheHintList)
{
    GUIState state;
    const std::vector<int> ids = Pass(state, {0, 0, 5});
    const int a = ids[0];
    const int b = ids[1];
    const int c = ids[2];
    EXPECT_EQ(Pass(state, {0, 0, 5}), ids) << "the same hints again, the same IDs";

    // The list holds hints 0, 0, 5. The first 0 matches entry 0, the 7 matches nothing and is
    // inserted at entry 1, and the search for the next 0 goes on from entry 2, where b now stands.
    // The list becomes 0, 7, 0, 5.
    const std::vector<int> withNewControl = Pass(state, {0, 7, 0, 5});
    EXPECT_EQ(withNewControl[0], a);
    EXPECT_NE(withNewControl[1], a);
    EXPECT_NE(withNewControl[1], b);
    EXPECT_NE(withNewControl[1], c);
    EXPECT_EQ(withNewControl[2], b) << "the controls after a new one still find their own";
    EXPECT_EQ(withNewControl[3], c);
    const int seven = withNewControl[1];

    state.ResetPosition();
    EXPECT_EQ(state.CalculateNextFromHintList(5), c) << "(5) after (0, 0, 5) finds the third";
    EXPECT_EQ(state.GetPosition(), 4u) << "past the third, behind the new control";
    const int fresh = state.CalculateNextFromHintList(0);
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b) << "no 0 lies ahead of the position any more";
    EXPECT_GT(fresh, seven);
    // The list only grows: nothing handed out is dropped, so every ID stays stable.
    EXPECT_EQ(state.GetHintList().size(), 5u);
    // The list is now 0, 7, 0, 5, 0. The second 0 steps over the 7 to reach b, so the original
    // pass still gets its original IDs.
    EXPECT_EQ(Pass(state, {0, 0, 5}), ids);
}

TEST(GUIStateTest, SkipToControlIDMovesOnlyForwardToAnIDAhead)
{
    GUIState state;
    const std::vector<int> ids = Pass(state, {1, 2, 3});
    state.ResetPosition();
    state.SkipToControlID(ids[2]);
    EXPECT_EQ(state.GetPosition(), 2u) << "the entry itself is the next candidate";
    // Skipping does not consume the entry: this call returns it and moves the position from 2 to
    // 3.
    EXPECT_EQ(state.CalculateNextFromHintList(3), ids[2]);
    state.SkipToControlID(ids[0]);
    EXPECT_EQ(state.GetPosition(), 3u) << "an ID behind the position changes nothing";
    state.SkipToControlID(-1);
    EXPECT_EQ(state.GetPosition(), 3u) << "an unknown ID changes nothing";
}
} // namespace
